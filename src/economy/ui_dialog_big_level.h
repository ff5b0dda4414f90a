#pragma once
// The big level-up reward dialog of every fifth level: the level's gold
// ("TextGold") and a money reward ("TextMoney") at the level ("TextLevel").
// The player collects them as they are ("Btn_Collect", shown after 2 s unless
// the claim is free), or claims after a rewarded ad and spins the multiplier
// strip, whose multiplier applies to both. The close button forfeits both.
// The parameter's callfunc receives the multiplier (a double) after a collect
// or a claim, and nothing after the close button.
#include <any>
#include <vector>

#include "economy/ui_dialog_ad_win.h"

class TextValueChanger;
class UILevelWheelCtrl;
namespace engine {
class Text;
}

class UIDialogBigLevel : public UIDialogADWin {
 public:
  static constexpr const char* Path = "DialogAD/UIDialogBigLevel";
  static constexpr const char* kRateId = "s3200012";

  engine::Node* Btn_Collect = nullptr;
  UILevelWheelCtrl* lottery = nullptr;
  TextValueChanger* TextGold = nullptr;
  TextValueChanger* TextMoney = nullptr;
  engine::Text* TextLevel = nullptr;
  double mul = 1;

  void OnCreated() override;
  void OnShow(const std::any& param) override;
  void OnRecycle() override;
  void OnPointerClick(engine::PointerEventData& e) override;
  void ADSuccessDeal() override;
  void GetReward(double mul) override;
  void OnCollect();

 protected:
  std::any CloseResult() const override;
  void ReportClaim() override;

 private:
  void FlyAndClose();
  std::vector<double> mCandidates;
};
