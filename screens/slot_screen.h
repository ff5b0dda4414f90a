#pragma once
// The slot game on the main screen (screens/slot_screen.cpp).
#include "engine/node.h"

namespace engine {
class World;
}
class GameModule;
class MainReel;

namespace screens {
// The rules dialog template.
void RegisterSlotTemplates();
// Creates the slot controller and the HUD under `root`, wired to the nodes of
// the main screen under `canvas` and to the 25 cell reels.
GameModule* BuildSlotGame(engine::World& world, engine::Node* root, engine::Node* canvas,
                          MainReel* const (&reels)[5][5]);
}  // namespace screens
