/*
 * Builds a simple slot scene from nodes made in code and registers it under the name "MainGame".
 * Build runs when the world makes that scene: it lays out the canvas, board and button through
 * Panel and Label, and gathers the icon animators in one PlaceholderSpin component. The button's
 * listener and the Space key both end in its Spin, which plays the same state on each gathered
 * animator.
 */
#include "placeholder_scene.h"

#include <string>

#include "core/services.h"
#include "engine/ui/ui.h"
#include "engine/world.h"

namespace app {
namespace {

using namespace engine;

Node* Panel(Node* parent, const std::string& name, Vec2 pos, Vec2 size, Color color, float corner = 0,
            const std::string& sprite = "") {
  Node* n = parent->AddChild(name);
  n->rect().anchoredPosition = pos;
  n->rect().sizeDelta = size;
  auto* img = n->AddComponent<Image>();
  img->color = color;
  img->cornerRadius = corner;
  img->sprite = sprite;
  // Panels let taps through by default; a panel meant to be tapped must turn this back on, as the
  // spin button does below.
  img->raycastTarget = false;
  return n;
}

Text* Label(Node* parent, const std::string& name, Vec2 pos, Vec2 size, const std::string& text, int fontSize) {
  Node* n = parent->AddChild(name);
  n->rect().anchoredPosition = pos;
  n->rect().sizeDelta = size;
  auto* t = n->AddComponent<Text>();
  t->SetText(text);
  t->fontSize = fontSize;
  t->bold = true;
  t->outlineWidth = 3;
  t->outlineColor = Color::Rgb(0x3A1E00);
  return t;
}

// Spins the board's shapes for a moment when the button or Space is pressed.
class PlaceholderSpin : public Component {
 public:
  std::vector<Animator*> cells;
  void Start() override {
    EventSystem::Get(*world()).AddKeyHook(Key::Space, this, [this] { Spin(); });
  }
  void Spin() {
    for (auto* a : cells) a->Play("spin", 0.f);
  }
};

void Build(World& w, Node* root) {
  core::AddCoreServices(w, root);
  Node* canvas = root->AddChild("Canvas");
  canvas->rect().anchorMin = {0, 0};
  canvas->rect().anchorMax = {1, 1};
  canvas->rect().sizeDelta = {0, 0};
  Panel(canvas, "Background", {0, 0}, {1080, 1920}, Color::Rgb(0x2A1B4D));
  Label(canvas, "Title", {0, 760}, {1000, 160}, "Eggline", 120)->color = Color::Rgb(0xFFC83D);
  Node* board = Panel(canvas, "Board", {0, 80}, {960, 960}, Color::Rgb(0x3A2466), 40);
  const char* shapes[] = {"shape/egg", "shape/coin", "shape/star", "shape/gem", "shape/bell",
                          "shape/heart", "shape/crown", "shape/cherry", "shape/seven", "shape/diamond"};
  const Color colors[] = {Color::Rgb(0xFFF4D6), Color::Rgb(0xFFFFFF), Color::Rgb(0xFFD84A), Color::Rgb(0x4FC3F7),
                          Color::Rgb(0xFFB300), Color::Rgb(0xFF5A7A), Color::Rgb(0xFFC83D), Color::Rgb(0xFFFFFF),
                          Color::Rgb(0xFF4D4D), Color::Rgb(0x7CF0C8)};
  auto* spin = canvas->AddComponent<PlaceholderSpin>();
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 5; ++y) {
      // Steps of 3 across and 7 up, modulo 10, keep neighbouring cells on different shapes. Cell
      // x=1, y=2 gives 3 + 14 = 17, so index 7, the cherry. Both arrays need ten entries, because
      // k runs from 0 to 9.
      int k = (x * 3 + y * 7) % 10;
      Node* cell = Panel(board, "Cell" + std::to_string(x) + std::to_string(y),
                         {-360.f + 180 * x, -360.f + 180 * y}, {164, 164}, Color::Rgb(0x241540), 24);
      Node* icon = Panel(cell, "Icon", {0, 0}, {130, 130}, x == 2 && y == 2 ? Color::Rgb(0xB388FF) : colors[k], 0,
                         x == 2 && y == 2 ? "shape/star" : shapes[k]);
      auto* anim = icon->AddComponent<Animator>();
      anim->AddState({"spin", 0.6f, false, "", AnimState::Visual::Spin});
      // The centre cell shows a fixed purple star and stays out of the list, so 24 of the 25 icons
      // turn.
      if (!(x == 2 && y == 2)) spin->cells.push_back(anim);
    }
  Node* button = Panel(canvas, "Spin", {0, -700}, {420, 170}, Color::Rgb(0x3CCB5A), 60);
  button->GetComponent<Image>()->raycastTarget = true;
  button->GetComponent<Image>()->outlineWidth = 6;
  button->GetComponent<Image>()->outlineColor = Color::Rgb(0x1E7A33);
  Label(button, "Text", {0, 0}, {400, 150}, "SPIN", 72);
  button->AddComponent<Button>()->onClick.AddListener([spin] { spin->Spin(); });
}

}  // namespace

void RegisterPlaceholderScene(World& world) { world.RegisterScene("MainGame", Build); }

}  // namespace app
