#pragma once
// The settings dialog "Setting/DialogSetting": music, sound and vibration
// switches (saved as "musicStatus", "soundStatus", "shake_setting"), the
// language chooser on the child "language", and the buttons for the rules,
// the privacy policy and the user agreement. The main screen's gear button
// opens it.
#include <any>

#include "dialogs/ui_dialog_normal_base.h"

namespace engine {
class Toggle;
class Button;
}  // namespace engine
class LanguageDropDownCtrl;

class DialogSetting : public UIDialogNormalBase {
 public:
  static constexpr const char* Path = "Setting/DialogSetting";
  static constexpr const char* RulePath = "Rule/DialogRule";

  engine::Toggle* btnMusic = nullptr;
  engine::Toggle* btnSound = nullptr;
  engine::Toggle* btnShake = nullptr;
  LanguageDropDownCtrl* language = nullptr;

  void OnCreated() override;
  void Start() override;
  void OnShow(const std::any& param) override;

  void OnMusic(bool on);
  void OnSound(bool on);
  void OnShake(bool on);
  void OnRules();
  void OnPrivacy();
  void OnUserAgreement();

 private:
  void Wire(const char* button, void (DialogSetting::*handler)());
};

namespace screens {
// Registers the dialog's template.
void RegisterSettingDialog();
// Wires the main screen's gear button (Top/Btn_Setting) to open the dialog,
// and starts the game music with the screen.
void WireSettingButton(engine::Node* canvas);
}  // namespace screens
