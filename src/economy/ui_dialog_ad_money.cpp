/*
 * Shows an amount, then uses two chained half-second delays: the first hands a start position to
 * the callback, the second closes the dialog. mShowSeq ties both delays to the showing that
 * started them, so a later showing isn't cut short by old timers.
 */
#include "economy/ui_dialog_ad_money.h"

#include <cstdlib>

#include "audio/audio_helper.h"
#include "core/extend_utils.h"
#include "core/format.h"
#include "core/utils.h"
#include "dialogs/dialog_effect.h"
#include "engine/log.h"
#include "engine/ui/text.h"

void UIDialogADMoney::OnShow(const std::any& param) {
  data = {};
  UIDialogNormalBase::OnShow(param);
  ++mShowSeq;
  double amount = 0;
  // Text, float and double are accepted; another type shows as 0. Text is read up to its first
  // unusable character, and only text without a leading number is logged.
  if (const auto* text = std::any_cast<std::string>(&data.value)) {
    char* end = nullptr;
    amount = std::strtod(text->c_str(), &end);
    if (end == text->c_str()) engine::Log::Error("UIDialogADMoney: '{}' is no amount", *text);
  } else if (const auto* f = std::any_cast<float>(&data.value)) {
    amount = *f;
  } else if (const auto* d = std::any_cast<double>(&data.value)) {
    amount = *d;
  }
  if (auto* t = TransformHelper::FindChildByName<engine::Text>(node(), "moneyTxt")) t->SetText(Format::Fixed2(amount));
  if (engine::Node* panel = TransformHelper::FindChildByName(node(), "Effect")) {
    DialogEffect::Param pop;
    pop.time = 0.3f;
    DialogEffect::ScaleShow(panel, pop);
  }
  if (AudioHelper* a = AudioHelper::Instance()) a->SoundPlay(FrameConstants::SoundName::DOLLAR_REWARD);
  engine::Ref<UIDialogADMoney> self(this);
  uint64_t seq = mShowSeq;
  ExtendUtils::DoDelayCallBack(this, 0.5f, [self, seq] {
    if (!self || self->mShowSeq != seq) return;
    engine::Node* pos = TransformHelper::FindChildByName(self->node(), "moneyPos");
    engine::Vec2 at = pos ? pos->rect().WorldCenter() : self->transform().WorldCenter();
    // Called through a copy, so the function stays alive if the callback replaces data or destroys
    // the dialog; self is tested again afterwards for the same reason.
    auto cb = self->data.callfunc;
    if (cb) cb(at);
    if (!self) return;
    ExtendUtils::DoDelayCallBack(self.get(), 0.5f, [self, seq] {
      if (self && self->mShowSeq == seq) self->CloseDialog();
    });
  });
}
