#pragma once
// The cash reward dialog: a money amount with the multiplier strip (rate
// record "s3200012"), claimed after the rewarded ad "reward_cashwin" (free
// for the first dollarMultiple.rewardAdIdx - 1 showings). callfunc receives
// floatParam{multiplier} after a claim, nothing after the close button.
// After a claim the amount shrinks and moves to the main screen's last-win
// display before the dialog closes.
#include "economy/ui_dialog_bs_win.h"

class UIDialogADRewardMoney : public UIDialogBSWin {
 public:
  static constexpr const char* Path = "DialogBSWin/UIDialogADRewardMoney";

  engine::Node* Mask = nullptr;
  engine::Node* BasePos = nullptr;
  engine::Node* Box = nullptr;

  void OnCreated() override;
  void OnShow(const std::any& param) override;
  void OnBtnClose() override;
  void OnClose() override;

 protected:
  void ConfigureAd() override;
  void PlayShowSounds() override;
  void ReportShow() override;
  void ReportClaim() override;
  void ReportClose() override;
  std::string RollFormat() const override { return format; }
};
