#pragma once
// The camera that renders the UI. On the desktop the UI is drawn straight in
// design pixels, so the camera maps world points to screen points one to one;
// it exists so that code converting positions "through a camera" has one.
#include "engine/math.h"
#include "engine/node.h"

namespace engine {

class Camera : public Component {
 public:
  Vec2 WorldToScreenPoint(Vec2 world) const { return world; }
  Vec2 ScreenToWorldPoint(Vec2 screen) const { return screen; }
};

}  // namespace engine
