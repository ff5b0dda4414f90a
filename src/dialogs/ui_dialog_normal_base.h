#pragma once
// Base of plain dialogs with a close button: the child button "Btn_Close"
// calls OnClose (button sound, then CloseDialog).
#include <any>
#include <functional>

#include "dialogs/f_dialog.h"

class UIDialogNormalBase : public FDialog {
 public:
  struct Param {
    std::function<void(const std::any&)> callfunc;
    std::any value;
  };
  Param data;

  void OnCreated() override;
  // Keeps the param when it is a UIDialogNormalBase::Param.
  void OnShow(const std::any& param) override;
  virtual void OnClose();
};
