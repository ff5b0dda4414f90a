/*
 * Pops a target out and restarts a single timer that brings it back.
 */
#include "dialogs/hide_over_time.h"

#include "dialogs/dialog_effect.h"
#include "engine/node.h"

HideOverTime::HideOverTime(engine::Node* t, int seconds) : target(t), hideTime(seconds) {}

void HideOverTime::StartCalcHideTime(engine::Component* owner, const std::function<void()>& startfunc,
                                     std::function<void()> endfunc) {
  if (startfunc) startfunc();
  DialogEffect::ScaleHide(target);
  if (!timer && owner) {
    // The timer is tied to the owner's node, so the target may be gone when it fires; endfunc
    // still runs then, and only the pop-in is skipped.
    engine::Ref<engine::Node> tgt(target);
    timer = std::make_unique<Timer>(owner->node(), hideTime, Timer::Action{}, [tgt, endfunc] {
      if (endfunc) endfunc();
      if (tgt) DialogEffect::ScaleShow(tgt.get());
    });
  }
  if (timer) timer->StartOnce();
}
