#pragma once
// The money toast: shows an amount (its parameter's value, a text) as "0.00"
// in "moneyTxt"; 0.5 s later runs the parameter's callfunc with the world
// position (engine::Vec2) of "moneyPos", where a money flight can start; 0.5 s
// after that it closes. Opened through the dialog queue with
// UIDialogNormalBase::Param {callfunc, value = std::string amount}.
#include "dialogs/ui_dialog_normal_base.h"

class UIDialogADMoney : public UIDialogNormalBase {
 public:
  static constexpr const char* Path = "DialogAD/UIDialogADMoney";

  void OnShow(const std::any& param) override;

 private:
  uint64_t mShowSeq = 0;
};
