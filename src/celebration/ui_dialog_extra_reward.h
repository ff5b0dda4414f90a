#pragma once
// The newcomer gift, opened by the slot machine through the dialog queue on
// the first start with UIDialogWin::Param {rewardGold = "new_rewards",
// callfunc}. "Btn_Collect" sends the gold flying to the gold counter and
// closes; callfunc (which credits the gift) runs once when it has closed.
#include "dialogs/ui_dialog_win.h"

namespace engine {
class Button;
}

class UIDialogExtraReward : public UIDialogWin {
 public:
  static constexpr const char* Path = "DialogExtra/UIDialogExtraReward";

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
