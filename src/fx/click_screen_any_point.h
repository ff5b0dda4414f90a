#pragma once
// Closes a panel by a tap outside it: the first press (touch, mouse button
// or any key) while the pointer is not inside the target's rectangle
// switches the target off and disables this component.
#include "core/fbehaviour.h"

class ClickScreenAnyPoint : public FBehaviour {
 public:
  engine::Node* target = nullptr;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Dismiss(engine::Vec2 at);
  int mListener = 0;
  int mKeyHook = 0;
};
