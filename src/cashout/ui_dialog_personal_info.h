#pragma once
// The two entry dialogs of the player's details, both opened with a plain
// parameter whose value is a PersonalInfo (the values to pre-fill) and whose
// callback receives the confirmed PersonalInfo:
//   UIDialogPersonalInfo4CashOut ("DialogRedDeem/DialogPersonalInfo4CashOut")
//     the payout account: "InputFieldName", confirm "Btn_Modify"
//   UIDialogPersonalInfo ("DialogRedDeem/DialogPersonalInfo")
//     the postal details: "InputFieldName", "InputFieldAddress",
//     "InputFieldTelephone", confirm "Btn_Modify"; pushes "EV_EFF_HAS_ADDRESS"
// A field that is empty, only white space or too long is refused with a
// message on "Tips"; the text is otherwise kept exactly as typed. The inputs
// show the text as typed (no rich-text tags are read).
#include <any>
#include <string>

#include "cashout/personal_info.h"
#include "dialogs/ui_dialog_normal_base.h"

namespace engine {
class InputField;
class Text;
}  // namespace engine

class UIDialogPersonalInfo4CashOut : public UIDialogNormalBase {
 public:
  static constexpr const char* Path = "DialogRedDeem/DialogPersonalInfo4CashOut";
  void OnCreated() override;
  void OnShow(const std::any& param) override;
  void OnConfirm();

 private:
  engine::InputField* mName = nullptr;
  engine::Text* mTips = nullptr;
};

class UIDialogPersonalInfo : public UIDialogNormalBase {
 public:
  static constexpr const char* Path = "DialogRedDeem/DialogPersonalInfo";
  void OnCreated() override;
  void OnShow(const std::any& param) override;
  void OnConfirm();

 private:
  engine::InputField* mName = nullptr;
  engine::InputField* mAddress = nullptr;
  engine::InputField* mTelephone = nullptr;
  engine::Text* mTips = nullptr;
};
