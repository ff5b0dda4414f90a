#pragma once
// The free-game start notice, opened by the slot machine through the dialog
// queue when a spin triggers free games, with UIDialogWin::Param
// {rewardGold = the number of free spins, callfunc}. It never closes by
// itself: "Btn_Collect" closes it (and asks for the interstitial
// "inter_freespin_trigger"); callfunc runs once when it has closed.
#include "dialogs/ui_dialog_win.h"

namespace engine {
class Button;
}

class UIDialogCongraFree : public UIDialogWin {
 public:
  static constexpr const char* Path = "DialogCongra/CongratulationFree";

  engine::Button* Btn_Collect = nullptr;

  void OnCreated() override;
  void OnShow(const std::any& param) override;
  void OnRecycle() override;
  void InitScaleAnim() override;
  void OnPointerClick(engine::PointerEventData& e) override;
  void OnCollect();

 private:
  bool mCollecting = false;
  uint64_t mShowSeq = 0;
};
