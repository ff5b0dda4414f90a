#include "screens/tutorial_screen.h"

#include "core/save_system.h"
#include "engine/ui/animation.h"
#include "engine/ui/graphic.h"
#include "engine/world.h"
#include "screens/ui_kit.h"
#include "slot/game_module.h"
#include "tutorial/guide.h"
#include "tutorial/save_keys.h"

namespace screens {
using engine::Color;
using engine::Node;

namespace {

Guide* BuildGuide(engine::World& world, Node* root, Node* canvas) {
  Node* overlay = MakeFull(root, "GuideCanvas");
  overlay->overrideSorting = true;
  overlay->sortingOrder = 50;
  Node* bg = MakeFull(overlay, "bg");
  auto* dim = bg->AddComponent<engine::Image>();
  dim->color = Color::Rgb(0x000000, 0.62f);
  dim->raycastTarget = true;  // the dimmer takes every touch but the guided button's
  engine::Image* finger = MakeImage(overlay, "finger", {0, 0}, {150, 150}, Palette::White, "shape/finger");
  finger->raycastTarget = false;
  // The fingertip is the finger's anchor (it points at the guided button's
  // centre), and the finger is drawn above the raised button.
  finger->node()->rect().pivot = {0.5f, 0.97f};
  finger->node()->overrideSorting = true;
  finger->node()->sortingOrder = 52;
  auto* anim = finger->node()->AddComponent<engine::Animator>();
  anim->AddState({"tap", 0.8f, true, "", engine::AnimState::Visual::Bounce, 0.2f});
  auto* guide = overlay->AddComponent<Guide>();
  // The side buttons sit in the fitted game area, below the canvas.
  auto button = [canvas](const char* holder) -> Node* {
    Node* h = canvas->Find(holder);
    return h ? h->Find("btn") : nullptr;
  };
  guide->splitEggButton = button("SkillSplitEgg");
  guide->moreEggButton = button("SkillMoreEgg");
  guide->bankButton = button("PiggyBank");
  (void)world;
  return guide;
}

}  // namespace

void AttachTutorial(engine::World& world, Node* root, Node* canvas, GameModule* game) {
  if (!game) return;
  engine::World* w = &world;
  engine::Ref<Node> rootRef(root), canvasRef(canvas);
  game->hooks.tutorialCheck = [w, rootRef, canvasRef] {
    if (!rootRef || !canvasRef || Guide::instance()) return;
    SaveSystem* s = FBehaviour::Save();
    if (!s || s->LoadInt(SaveKeys::GuideStep, 0) > Guide::MaxStep) return;
    BuildGuide(*w, rootRef.get(), canvasRef.get());
  };
  game->hooks.skillTutorialCheck = [] {
    if (Guide* g = Guide::instance()) g->GuideSkill();
  };
}

}  // namespace screens
