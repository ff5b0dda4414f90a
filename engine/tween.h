#pragma once
// Tween service (placeholder interface; the full service lives here).
#include "engine/ref.h"

namespace engine {

class Node;

class TweenManager {
 public:
  void Update(float dt);
  void KillTarget(const Node* target);
};

}  // namespace engine
