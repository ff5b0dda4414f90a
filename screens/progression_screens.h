#pragma once
// Experience, levels and the level-up banner on the main screen
// (screens/progression_screens.cpp).
#include "engine/node.h"

namespace engine {
class World;
}
class GameModule;

namespace screens {
// Adds the level module, the animated experience bar on "Level", and the
// level-up banner, and hooks them into the slot controller's spin cycle.
void AttachProgression(engine::World& world, engine::Node* root, engine::Node* canvas, GameModule* game);
}  // namespace screens
