#pragma once
// The epic big-prize notice ("DialogCongra/CongratulationBigPrize"): pops in,
// pulses its awards once and pops out by itself; a tap (once clicks are
// allowed) or its start button ("Button") closes it sooner, the button also
// asking for the interstitial "inter_bonus_trigger". The callfunc of its
// parameter runs once it has closed. Only the developer panel opens it.
#include <functional>

#include "dialogs/ui_dialog_win.h"

namespace engine {
class Button;
}

class UIDialogCongraBigPrize : public UIDialogWin {
 public:
  static constexpr const char* Path = "DialogCongra/CongratulationBigPrize";
  struct ParamEpic {
    float magnification = 5;
    std::function<void()> callfunc;
  };

  engine::Button* btnStart = nullptr;
  bool isCanClick = false;

  void OnCreated() override;
  void OnShow(const std::any& param) override;
  void OnRecycle() override;
  void InitScaleAnim() override;
  void OnPointerClick(engine::PointerEventData& e) override;

 private:
  void Hide();
  ParamEpic mEpic;
  bool mHiding = false;
  uint64_t mShowSeq = 0;
};
