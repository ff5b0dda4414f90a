#pragma once
// The piggy bank's two dialogs.
//
// UIDialogADBank pays a full bank after the rewarded ad "reward_bank": its
// parameter's rewardGold is the payout and type 1 means gold (else money);
// only the matching text shows. A successful claim runs the callfunc at once
// with the multiplier 1.0 (a double) - the payout is saved with the ad's
// answer - then rolls the text, sends the coins or notes to their counter and
// closes. The close button pays nothing (the callfunc gets nothing, when the
// dialog has closed).
//
// UIDialogADBankProgress offers more bank progress for the rewarded ad
// "reward_bankboost"; its callfunc receives true when the ad was watched.
#include <any>

#include "economy/ui_dialog_ad_win.h"

class TextValueChanger;
namespace engine {
class Text;
}

class UIDialogADBank : public UIDialogADWin {
 public:
  static constexpr const char* Path = "DialogAD/UIDialogADBank";
  TextValueChanger* TextGold = nullptr;
  TextValueChanger* TextMoney = nullptr;
  engine::Node* Chest = nullptr;

  void OnCreated() override;
  void OnShow(const std::any& param) override;
  void ReportClaim() override;
  void ReportClose() override;
  void ADSuccessDeal() override;
  void OnPointerClick(engine::PointerEventData& e) override;

 protected:
  std::any CloseResult() const override;

 private:
  void Fly();
};

class UIDialogADBankProgress : public UIDialogADWin {
 public:
  static constexpr const char* Path = "DialogAD/UIDialogADBankProgress";
  engine::Node* Guide = nullptr;

  void OnCreated() override;
  void OnShow(const std::any& param) override;
  void OnClaim() override;
  void ADSuccessDeal() override;
  void OnClose() override;
  void OnPointerClick(engine::PointerEventData&) override {}

 protected:
  std::any CloseResult() const override;

 private:
  bool mWatched = false;
};
