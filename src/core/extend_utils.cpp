/*
 * Passes delayed callbacks and their cancellation to the scheduler of the target's world.
 */
#include "core/extend_utils.h"

#include "engine/log.h"
#include "engine/node.h"
#include "engine/world.h"

namespace ExtendUtils {

DelayHandle DoDelayCallBack(engine::Component* target, float delayTime, std::function<void()> callback) {
  engine::World* w = target ? target->world() : nullptr;
  if (!w) {
    engine::Log::Error("DoDelayCallBack: no target component to own the wait");
    return 0;
  }
  if (!target->isActiveAndEnabled()) return 0;  // an inactive owner never gets its callback
  return w->scheduler().Delay(target, delayTime, std::move(callback));
}

void CancelDelay(engine::Component* target, DelayHandle handle) {
  // Without a target the current world's scheduler is asked. Handle 0, which DoDelayCallBack
  // returns when it starts no wait, is skipped.
  engine::World* w = target ? target->world() : engine::World::Current();
  if (w && handle) w->scheduler().Cancel(handle);
}

}  // namespace ExtendUtils
