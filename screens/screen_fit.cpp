#include "screens/screen_fit.h"

#include "economy/fix_screen.h"
#include "engine/ui/screen.h"
#include "engine/world.h"

namespace screens {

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
  engine::Node* pad = root->world()->CreateNode("NotchPad", root);
  pad->rect().sizeDelta = {0, 0};
  pad->SetSiblingIndex(canvas->SiblingIndex());  // laid out above the canvas
  auto* fix = pad->AddComponent<FixScreen>();
  fix->FixPanel = canvas;
  fix->bg = root->Find("Background");
}

}  // namespace screens
