#pragma once
// A temporary hide: pops the target out, and `hideTime` seconds later runs
// the end callback and pops it back in. The timer is made on the first use
// (with that call's callbacks) and reused afterwards.
#include <functional>
#include <memory>

#include "core/timer.h"

namespace engine {
class Node;
class Component;
}  // namespace engine

class HideOverTime {
 public:
  HideOverTime(engine::Node* target, int hideTime);
  void StartCalcHideTime(engine::Component* owner, const std::function<void()>& startfunc,
                         std::function<void()> endfunc);

  engine::Node* target;
  int hideTime;
  std::unique_ptr<Timer> timer;
};
