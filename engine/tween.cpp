#include "engine/tween.h"

namespace engine {
void TweenManager::Update(float) {}
void TweenManager::KillTarget(const Node*) {}
}  // namespace engine
