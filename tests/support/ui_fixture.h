#pragma once
// Small builders for UI tests: nodes with images, texts and buttons at
// given world positions under the scene root (origin at the screen centre).
#include <string>

#include "support/world_fixture.h"
#include "engine/ui/ui.h"

class UiTest : public WorldTest {
 protected:
  engine::EventSystem& es() { return engine::EventSystem::Get(world); }

  engine::Node* Box(const std::string& name, engine::Vec2 pos, engine::Vec2 size, engine::Node* parent = nullptr,
                    bool raycast = true) {
    engine::Node* n = Make(name, parent);
    n->rect().anchoredPosition = pos;
    n->rect().sizeDelta = size;
    n->AddComponent<engine::Image>()->raycastTarget = raycast;
    return n;
  }
  engine::Button* MakeButton(const std::string& name, engine::Vec2 pos, engine::Vec2 size, int* clicks,
                             engine::Node* parent = nullptr) {
    engine::Node* n = Box(name, pos, size, parent);
    auto* b = n->AddComponent<engine::Button>();
    if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
  engine::Text* Label(const std::string& name, const std::string& text, engine::Vec2 size, engine::Node* parent) {
    engine::Node* n = Make(name, parent);
    n->rect().sizeDelta = size;
    auto* t = n->AddComponent<engine::Text>();
    t->SetText(text);
    return t;
  }
  engine::Vec2 Centre(engine::Node* n) { return n->rect().WorldCenter(); }
  // "Row3" (appending avoids a false g++ 12 -Wrestrict on literal + string).
  static std::string Named(const char* base, int i) {
    std::string s = base;
    s += std::to_string(i);
    return s;
  }
};
