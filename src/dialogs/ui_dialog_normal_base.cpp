/*
 * Connects the close button once, at creation, and calls the virtual OnClose from it, so an
 * override takes effect.
 */
#include "dialogs/ui_dialog_normal_base.h"

#include "audio/audio_helper.h"
#include "core/utils.h"
#include "engine/ui/selectable.h"

void UIDialogNormalBase::OnCreated() {
  if (auto* close = TransformHelper::FindChildByName<engine::Button>(node(), "Btn_Close")) {
    engine::Ref<UIDialogNormalBase> self(this);
    close->onClick.AddListener([self] {
      if (self) self->OnClose();
    });
  }
}

void UIDialogNormalBase::OnShow(const std::any& param) {
  // The pointer form of any_cast gives null on another type instead of throwing, so data then
  // keeps its earlier value.
  if (const auto* p = std::any_cast<Param>(&param)) data = *p;
}

void UIDialogNormalBase::OnClose() {
  if (AudioHelper* audio = AudioHelper::Instance()) audio->SoundPlay(FrameConstants::SoundName::BUTTON);
  CloseDialog();
}
