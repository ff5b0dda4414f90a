#pragma once
// The tutorial overlay of the main screen (screens/tutorial_screen.cpp).
#include "engine/node.h"

namespace engine {
class World;
}
class GameModule;

namespace screens {
// Hooks the tutorial into the slot controller: the overlay is created when
// the game is entered (after the newcomer gift) while "GuideStep" is at most
// the last step, and the skill steps run at the end of every settlement.
void AttachTutorial(engine::World& world, engine::Node* root, engine::Node* canvas, GameModule* game);
}  // namespace screens
