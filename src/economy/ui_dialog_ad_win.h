#pragma once
// The ad reward dialog base: a reward dialog whose claim button ("Btn_ADWatch")
// pays after a rewarded ad - or at once for the first claims the A/B record
// allows per ad tag (saved count "AD<tag>") - with a close button
// ("Btn_Close"), the TV mark ("icon_tv") shown when the claim needs an ad, a
// rolling amount, and an optional interstitial after the close button.
//
// What it promises:
// - one claim per showing: taps while an ad is on its way, after the reward
//   has started, or answers that arrive after the dialog was closed or shown
//   again, grant nothing;
// - the result callback (the parameter's callfunc) runs exactly once per
//   showing, when the close animation ends;
// - a failed ad leaves the dialog as it was: the player may claim again or
//   close.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "dialogs/ui_dialog_win.h"
#include "platform/ab_ctg.h"

class ABCtl;
namespace engine {
class Button;
}

class UIDialogADWin : public UIDialogWin {
 public:
  engine::Button* ADWatch = nullptr;
  engine::Node* Btn_Close = nullptr;
  engine::Node* icon_tv = nullptr;
  std::string adType;
  // The interstitial tag asked for after the close button ("" = adType).
  std::string interTag;
  // Decides the free claims; none means never free.
  std::optional<GeneralCtg> ctg;
  // Interstitial control; none means no interstitial after a close.
  std::shared_ptr<ABCtl> ab;
  float adDelayTime = 1;
  bool isFree = false;
  bool isWatchFinish = false;
  bool isStartReward = false;

  void OnCreated() override;
  void OnShow(const std::any& param) override;
  void OnRecycle() override;
  void CloseDialog() override;
  void OnPointerClick(engine::PointerEventData& e) override;
  void ADEndEffect() override;

  // Hides the close button for 2 s (kept hidden once the reward started).
  virtual void DelayShow();
  virtual void Show(const std::any& param);
  virtual void ReportClose() {}
  virtual void ReportClaim() {}
  virtual void OnBtnClose();
  virtual void PlayInterAD();
  virtual void OnClose();
  virtual void ADSuccessDeal();
  virtual void ADFailDeal() {}
  virtual void OnClaim();
  virtual void GetReward(double mul);

  // The saved free-claim count of an ad tag (default 1).
  static int FreeClaimCount(const std::string& tag);
  // The A/B sub-record of a kind, if the current record has it.
  static std::optional<GeneralCtg> AbCtg(ABType type);
  // A common interstitial control of a kind, on the current A/B presenter.
  static std::shared_ptr<ABCtl> NewInterCtl(ABType type);
  // Runs `fn` after `seconds` on a component that outlives the dialog (the
  // dialog presenter), for steps that follow a close.
  void AfterClose(float seconds, std::function<void()> fn);

  // True while this showing is closing (the close animation runs).
  bool IsClosing() const { return mClosing; }
  // Numbers this dialog's showings; an ad answer for an older one is ignored.
  uint64_t ShowSeq() const { return mShowSeq; }

 protected:
  // Plays the rewarded ad of `adType`; ADSuccessDeal on "success" for this
  // showing only.
  void RequestRewardAd();
  // The ad-shown callback of this showing, and the start of the wait for an
  // answer (OnAdTimeout when no ad came on screen in the loading time).
  std::function<void()> AdShownAction();
  void WatchAdStart();
  virtual void OnAdTimeout();
  void SetCloseVisible(bool visible);
  void SetWatchVisible(bool visible);
  // The amount format of this dialog's rolling text.
  virtual std::string RollFormat() const;
  // What the parameter's callfunc receives when the dialog closes (nothing
  // here; the multiplier dialogs hand back their multiplier).
  virtual std::any CloseResult() const { return {}; }
  // Runs the parameter's callfunc now with CloseResult() instead of when the
  // close animation ends (once per showing): a dialog whose callback pays
  // calls it in the frame the reward is won, so a kill while it animates out
  // neither loses the reward nor pays it twice.
  void RunCallbackNow();

  bool mClosing = false;
  bool mAdPending = false;
  bool mAdShown = false;
  bool mCloseAfterRoll = false;  // the running roll ends in OnClose
  uint64_t mShowSeq = 0;
};
