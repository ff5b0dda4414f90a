#pragma once
// Small helpers on top of the engine services.
#include <functional>

#include "engine/scheduler.h"

namespace engine {
class Component;
}

// A namespace, so that other helpers (core/utils.h) can add to it.
namespace ExtendUtils {
using DelayHandle = engine::Scheduler::Handle;

// Runs `callback` once after `delayTime` seconds of game time. The wait
// belongs to `target`: once it is disabled, deactivated or destroyed the
// callback never runs. A delay of 0 runs on the next frame, never at once.
// Returns a handle for CancelDelay (0 when there is no target).
DelayHandle DoDelayCallBack(engine::Component* target, float delayTime, std::function<void()> callback);
void CancelDelay(engine::Component* target, DelayHandle handle);
}  // namespace ExtendUtils
