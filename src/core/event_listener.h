#pragma once
// Adapter placed next to a toggle: from Start on, every change of the
// toggle's value calls OnToggleValueChange with the new state and this
// adapter's own transform (so one handler can serve a row of toggles).
// The toggle is the one on the same node, else the first one below it.
#include <functional>

#include "engine/node.h"
#include "engine/ref.h"

namespace engine {
class Toggle;
}

class EventListener : public engine::Component {
 public:
  std::function<void(bool isOn, engine::RectTransform& transform)> OnToggleValueChange;

  void Start() override;
  void OnDestroy() override;

 private:
  engine::Ref<engine::Toggle> toggle_;
  int listenerId_ = 0;
};
