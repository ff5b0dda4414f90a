#include "economy/fix_screen.h"

#include <algorithm>

#include "economy/player.h"
#include "engine/ui/layout.h"
#include "engine/ui/screen.h"

float FixScreen::PadFor(float notchPixels, float pixelsPerUnit) {
  // A device without a notch gets no padding (not a negative one).
  return std::max(0.f, notchPixels - 20) / std::max(0.0001f, pixelsPerUnit);
}

void FixScreen::Start() {
  Player* p = player();
  FixHeight = PadFor(p ? p->NotchHeight : 0, engine::Screen::Scale());
  if (FixHeight <= 0) return;  // nothing to fix: the layout stays as designed
  engine::Node* parent = node()->parent();
  if (!parent) return;
  if (!FixPanel) FixPanel = parent->Find("Panel");
  auto* layout = parent->GetComponent<engine::VerticalLayoutGroup>();
  if (!layout) layout = parent->AddComponent<engine::VerticalLayoutGroup>();
  layout->childControlWidth = true;
  layout->childControlHeight = false;
  layout->childForceExpandWidth = true;
  layout->childForceExpandHeight = false;
  if (bg) {
    // The background still reaches the top of the screen.
    bg->rect().sizeDelta.y += FixHeight;
    bg->rect().anchoredPosition.y += FixHeight / 2;
  }
  applied_ = true;
  Update(0);
}

void FixScreen::Update(float) {
  if (!applied_) return;
  engine::Node* parent = node()->parent();
  if (!parent) return;
  // Siblings other than the panel keep their own places.
  for (size_t i = 0; i < parent->childCount(); ++i) {
    engine::Node* c = parent->child(i);
    if (c == node() || c == FixPanel || c->GetComponent<engine::LayoutElement>()) continue;
    c->AddComponent<engine::LayoutElement>()->ignoreLayout = true;
  }
  node()->rect().sizeDelta.y = FixHeight;
  if (FixPanel) FixPanel->rect().sizeDelta.y = parent->rect().Size().y - FixHeight;
  if (auto* layout = parent->GetComponent<engine::VerticalLayoutGroup>()) layout->SetLayout();
}
