/*
 * Looks the counters up by name at every call and keeps no pointers, so a changed scene needs no
 * reset; PosOf then turns a missing node into a fixed position.
 */
#include "economy/hud_targets.h"

#include "engine/node.h"
#include "engine/world.h"

namespace {
// The direct name wins over the box, and a box without an "Icon" child still gives nullptr, which
// PosOf accepts.
engine::Node* FindIn(engine::World& world, const char* name, const char* box) {
  engine::Node* root = world.sceneRoot();
  if (!root) return nullptr;
  if (engine::Node* n = root->Find(name)) return n;
  if (engine::Node* b = root->Find(box)) return b->Find("Icon");
  return nullptr;
}
}  // namespace

namespace HudTargets {
engine::Node* GoldIcon(engine::World& world) { return FindIn(world, "GoldIcon", "GoldBox"); }
engine::Node* MoneyIcon(engine::World& world) { return FindIn(world, "MoneyIcon", "MoneyBox"); }
engine::Node* RedeemButton(engine::World& world) {
  engine::Node* root = world.sceneRoot();
  if (!root) return nullptr;
  if (engine::Node* n = root->Find("RedeemEntry")) return n;
  return root->Find("Btn_Redeem");
}
engine::Node* LastWin(engine::World& world) {
  engine::Node* root = world.sceneRoot();
  return root ? root->Find("LastWinLabel") : nullptr;
}
engine::Vec2 PosOf(engine::Node* node) { return node ? node->rect().WorldCenter() : engine::Vec2{0, 860}; }
}  // namespace HudTargets
