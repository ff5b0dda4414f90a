#pragma once
// The offers of one more round for a rewarded ad:
//   UIDialogADMoreSpin  "DialogAD/UIDialogADMoreSpin"  at the end of a free-spin
//                       sequence ("free_spin_extre" more spins, ad "reward_free");
//   UIDialogADMoreTime  "DialogAD/UIDialogADMoreTime"  when the bonus game's
//                       picks run out ("bonus_extra_spin" more picks, ad
//                       "reward_bonus").
// Opened with UIDialogADMoreSpin::Param. The claim ("Btn_ADWatch") runs
// callfunc once - after the ad, and also when no ad could be shown - then
// closes; the close button ("Btn_Close") runs closefunc once. The callers
// show each at most once per game.
#include <any>
#include <functional>

#include "economy/ui_dialog_ad_win.h"

class UIDialogADMoreSpin : public UIDialogADWin {
 public:
  static constexpr const char* Path = "DialogAD/UIDialogADMoreSpin";
  struct Param {
    std::function<void(const std::any&)> callfunc;  // accepted
    std::function<void()> closefunc;                // declined
    int type = 0;
  };
  Param mParam;

  void OnCreated() override;
  void OnShow(const std::any& param) override;
  void ADEndEffect() override;
  void ADSuccessDeal() override;
  void ADFailDeal() override;
  void OnBtnClose() override;
  void ReportClaim() override;
  void ReportClose() override;

 protected:
  void OnAdTimeout() override;
  virtual void ReportShow();
  virtual void SetAmountText();
  // Runs the accept callback once and closes.
  void Accept();
  bool mResolved = false;
};

class UIDialogADMoreTime : public UIDialogADMoreSpin {
 public:
  static constexpr const char* Path = "DialogAD/UIDialogADMoreTime";

  void OnCreated() override;
  void OnShow(const std::any& param) override;
  void ADSuccessDeal() override;
  void ReportClaim() override;
  void ReportClose() override;

 protected:
  void ReportShow() override;
  void SetAmountText() override;
};
