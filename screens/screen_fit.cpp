#include "screens/screen_fit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "economy/fix_screen.h"
#include "fx/screen_fit.h"
#include "engine/ui/screen.h"
#include "engine/world.h"

namespace screens {

engine::Node* MakeGameArea(engine::Node* canvas) {
  engine::Node* column = canvas->world()->CreateNode("GameColumn", canvas);
  column->rect().anchorMin = {0.5f, 0};
  column->rect().anchorMax = {0.5f, 1};
  column->rect().sizeDelta = {engine::Screen::kDesignWidth, 0};
  engine::Node* area = canvas->world()->CreateNode("GameArea", column);
  area->rect().anchorMin = {0, 0};
  area->rect().anchorMax = {1, 1};
  area->rect().sizeDelta = {0, 0};
  area->AddComponent<GameAreaFixScreen>();
  return area;
}

void GatherGameArea(engine::Node* canvas) {
  engine::Node* area = canvas ? canvas->Find("GameArea") : nullptr;
  engine::Node* column = area ? area->parent() : nullptr;
  if (!column || column->parent() != canvas) return;
  std::vector<engine::Node*> before, after;
  bool seenColumn = false;
  for (size_t i = 0; i < canvas->childCount(); ++i) {
    engine::Node* c = canvas->child(i);
    if (c == column) {
      seenColumn = true;
      continue;
    }
    const std::string& name = c->name();
    // The bars keep to the window's edges; layers stretched over the whole
    // canvas stay over it.
    if (name == "Top" || name == "Level" || name == "LastWin" || name == "Bottom") continue;
    if (name.find("Dev") != std::string::npos) continue;  // --dev controls live on the canvas
    if (name == "LevelBanner") {
      // It drops from above the top edge and hides there again: on a taller
      // window it must hide above that edge, not in view.
      if (c->rect().anchorMin.y == 0.5f) {
        c->rect().anchorMin = c->rect().anchorMax = {0.5f, 1};
        c->rect().anchoredPosition.y -= engine::Screen::kDesignHeight / 2;
      }
      continue;
    }
    if (c->rect().anchorMin.x != c->rect().anchorMax.x || c->rect().anchorMin.y != c->rect().anchorMax.y) continue;
    (seenColumn ? after : before).push_back(c);
  }
  // Same drawing order as before: what was under the board stays under it.
  int at = 0;
  for (engine::Node* c : before) c->SetParent(area, at++);
  for (engine::Node* c : after) c->SetParent(area);
}

float BonusRoom(engine::Node* canvas, engine::Node* bonus) {
  const engine::Vec2 at = bonus->rect().anchoredPosition;
  const engine::Vec2 half = bonus->rect().sizeDelta * 0.5f;
  float room = 1e9f;
  auto centre = [&](engine::Node* n) {
    engine::Vec2 p = n->rect().anchoredPosition;
    for (engine::Node* up = n->parent(); up && up != canvas; up = up->parent()) p = p + up->rect().anchoredPosition;
    return p;
  };
  for (const char* name : {"Jackpot_Grand", "Jackpot_Major", "Jackpot_Minor", "Jackpot_Mini"})
    if (engine::Node* n = canvas->Find(name)) {
      engine::Vec2 c = centre(n);
      float inner = std::fabs(c.x - at.x) - n->rect().sizeDelta.x / 2;
      if (half.x > 0) room = std::min(room, inner / half.x);
    }
  if (engine::Node* board = canvas->Find("Board")) {
    engine::Vec2 c = centre(board);
    float gap = at.y - (c.y + board->rect().sizeDelta.y / 2);
    if (half.y > 0 && gap > 0) room = std::min(room, gap / half.y);
  }
  return std::max(room, 0.5f);
}

void FitMainScreen(engine::Node* root, engine::Node* canvas) {
  if (!root || !canvas) return;
  const float half = engine::Screen::kDesignHeight / 2;
  for (const char* name : {"Top", "Level", "LastWin"})
    if (engine::Node* n = canvas->Find(name); n && n->parent() == canvas) {
      n->rect().anchorMin = n->rect().anchorMax = {0.5f, 1};
      n->rect().anchoredPosition.y -= half;
    }
  if (engine::Node* n = canvas->Find("Bottom"); n && n->parent() == canvas) {
    n->rect().anchorMin = n->rect().anchorMax = {0.5f, 0};
    n->rect().anchoredPosition.y += half;
  }
  // The bonus game grows on taller windows as far as the jackpot plaques
  // beside it and the board below leave room.
  if (engine::Node* bonus = canvas->Find("BonusGameArea")) {
    auto* fit = bonus->AddComponent<BonusAreaFixScreen>();
    fit->maxScale = BonusRoom(canvas, bonus);
  }
  engine::Node* pad = root->world()->CreateNode("NotchPad", root);
  pad->rect().sizeDelta = {0, 0};
  pad->SetSiblingIndex(canvas->SiblingIndex());  // laid out above the canvas
  auto* fix = pad->AddComponent<FixScreen>();
  fix->FixPanel = canvas;
  fix->bg = root->Find("Background");
}

}  // namespace screens
