#pragma once
// The slot game on the main screen (screens/slot_screen.cpp).
#include "engine/node.h"

namespace engine {
class World;
class Driver;
}
class GameModule;
class MainReel;

namespace screens {
// The rules dialog template.
void RegisterSlotTemplates();
// Dresses `badge` as the HUD's total-win badge: its plate (the total-win
// sprites, normal and lit) and its animator (trigger "hit": a pulse).
void BuildTotalWinBadge(engine::Node* badge);
// Creates the slot controller and the HUD under `root`, wired to the nodes of
// the main screen under `canvas` and to the 25 cell reels.
GameModule* BuildSlotGame(engine::World& world, engine::Node* root, engine::Node* canvas,
                          MainReel* const (&reels)[5][5]);
// Automation: the conditions "idle" (no spin, no chain step, no dialog),
// "pick" (the bonus game awaits a pick) and "settled" (idle, a queued dialog
// is up, or a pick is awaited) for advance ... until, and {"cmd":"slot"}: gold, money, bet, spin count, play
// model, free spins left and whether the game is idle.
void AddSlotDriverCommands(engine::Driver& driver);
}  // namespace screens
