#pragma once
// The gold top-up dialog, opened by the slot machine through the dialog
// queue (with an empty parameter, or UIDialogWin::Param whose callfunc runs
// when the gold is paid) when the bet is not covered. The claim - free for
// the first getGoldReward.rewardAdIdx - 1 showings, else after the rewarded ad
// "reward_buy" - pays "FLOAT_COINS_REWARD" gold once, in the frame the ad
// reports success (so a kill right after the ad keeps it), lets the coins
// fly to the gold counter for 1 s and closes. The close button pays nothing; the interstitial "inter_buy" may
// follow 1 s later.
#include "economy/ui_dialog_ad_win.h"

class UIDialogADTreasure : public UIDialogADWin {
 public:
  static constexpr const char* Path = "DialogAD/UIDialogADTreasure";

  float goldAmount = 0;
  engine::Node* ImgReward = nullptr;

  void OnCreated() override;
  void OnShow(const std::any& param) override;
  void OnShowDeal(const std::any& param) override;
  void ReportClaim() override;
  void ReportClose() override;
  void ADSuccessDeal() override;
  void OnPointerClick(engine::PointerEventData& e) override;

  // Gold paid by this showing (0 until paid).
  float paidGold() const { return mPaid; }

 private:
  void ConfigureAd();
  float mPaid = 0;
  std::function<void(const std::any&)> mPaidFunc;
};
