#pragma once
// The multiplier win dialog base (big win, mega win, cash reward): the amount
// of the win, and a claim that - after a rewarded ad or for free - spins the
// multiplier strip "MutipleScroller1" to a multiplier drawn from a rate
// record, rolls the amount up to amount x multiplier and closes. The
// parameter's callfunc receives the multiplier as a floatParam when one was
// won, or nothing (multiplier 1).
//
// Subclasses set the ad tag, the A/B record and the interstitial control
// (ConfigureAd), their sounds (PlayShowSounds) and their reports.
#include <any>
#include <optional>
#include <string>
#include <vector>

#include "core/float_param.h"
#include "economy/ui_dialog_ad_win.h"

class UILevelWheelCtrl;

class UIDialogBSWin : public UIDialogADWin {
 public:
  // The strip's rest values while it waits for a claim.
  static constexpr double kRestValues[6] = {3, 4, 5, 3.5, 2, 1.5};

  UILevelWheelCtrl* lottery = nullptr;
  std::optional<floatParam> floatData;
  std::vector<double> list;
  std::string format = "{0:N0}";
  std::string rateID = "s3200000";

  void OnCreated() override;
  void OnShow(const std::any& param) override;
  void OnRecycle() override;
  void InitScaleAnim() override;
  void OnBtnClose() override;
  void OnClose() override;
  void ADSuccessDeal() override;

 protected:
  // Sets adType, ctg and ab (on creation and again on every show, so an
  // online A/B record that arrived meanwhile applies).
  virtual void ConfigureAd() {}
  virtual void PlayShowSounds() {}
  virtual void StopShowSounds();
  virtual void ReportShow() {}
  std::string RollFormat() const override;
  std::any CloseResult() const override;
  // Amount shown: rewardGold, or rewardMoney when rewardGold is 0.
  double Amount() const;
  void ShowAmount(double value);

  bool mClosedByButton = false;
};
