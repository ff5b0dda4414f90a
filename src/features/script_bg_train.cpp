/*
 * Spin starts run down a counter; at zero the departure clip plays once, and its completion starts
 * the looping clip.
 */
#include "features/script_bg_train.h"

#include "core/event_names.h"
#include "core/utils.h"
#include "engine/ui/animation.h"

void ScriptBgTrain::Start() {
  if (!Anim) Anim = node()->GetComponentInChildren<engine::Animator>(true);
  if (Anim) {
    Anim->speed = 1;
    Anim->onComplete.AddListener([this](const std::string& s) { OnComplete(s); });
  }
  if (triggerOnSpin) onEv(EventName::EV_ROLLING_START, [this](const std::any&) { TryPlayAni(); });
}

void ScriptBgTrain::TryPlayAni() {
  // The counter starts at 0, so the first trigger departs; a drawn 8 then skips eight triggers and
  // the ninth departs.
  if (mCounter > 0) {
    --mCounter;
    return;
  }
  mCounter = Utils::CosmeticRange(8, 12);
  if (Anim) Anim->Play("bg_chufa", false);
}

void ScriptBgTrain::OnComplete(const std::string& state) {
  if (state == "bg_chufa" && Anim) Anim->Play("bg_chixu", true);
}
