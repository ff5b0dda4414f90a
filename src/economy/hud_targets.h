#pragma once
// Where the main screen's counters are, for the flights that reward dialogs
// send to them: world positions of the gold icon, the money icon, the redeem
// button and the last-win display. Looked up by name in the current scene
// ("GoldIcon" or "GoldBox/Icon", "MoneyIcon" or "MoneyBox/Icon",
// "RedeemEntry" or "Btn_Redeem", "LastWinLabel"); a screen without one gives the top centre.
#include "engine/math.h"

namespace engine {
class World;
class Node;
}  // namespace engine

namespace HudTargets {
engine::Node* GoldIcon(engine::World& world);
engine::Node* MoneyIcon(engine::World& world);
engine::Node* RedeemButton(engine::World& world);
engine::Node* LastWin(engine::World& world);
// The world centre of a node, or the top centre of the screen without one.
engine::Vec2 PosOf(engine::Node* node);
}  // namespace HudTargets
