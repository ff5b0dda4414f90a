#include "screens/decor_placements.h"

#include "dialogs/decor_effects.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "fx/decorations.h"
#include "fx/particle_system.h"
#include "engine/ui/canvas.h"
#include "screens/ui_kit.h"

namespace screens {
namespace {
using engine::Color;
using engine::Node;

// Starts the particle systems below it each time it is shown.
class PlayParticlesOnEnable : public FBehaviour {
 public:
  void OnEnable() override {
    std::vector<ParticleSystem*> systems;
    node()->GetComponentsInChildren<ParticleSystem>(systems, true);
    for (ParticleSystem* ps : systems) ps->Play();
  }
};
}  // namespace

void DecorateWinDialog(Node* root) {
  Node* fx = root ? root->Find("Effect") : nullptr;
  if (!fx) return;
  if (Node* title = fx->Find("Title")) title->AddComponent<TextSkew>()->slope = 14;
  Node* rain = MakeNode(fx, "CoinRain", {0, 0}, {1080, 1920});
  rain->SetSiblingIndex(0);  // behind the rays, the amount and the buttons
  auto* fit = rain->AddComponent<FixFullScreen>();
  engine::Ref<Node> rainRef(rain);
  fit->onFixed = [rainRef] {
    if (!rainRef || rainRef->GetComponent<ItemFalling>()) return;
    auto* fall = rainRef->AddComponent<ItemFalling>();
    fall->spriteList = {"shape/coin", "shape/coin", "shape/dollar", "shape/coin", "shape/coin", "shape/dollar"};
    fall->spriteWidth = 110;
    fall->HeightSpaceDis = 200;
    fall->Duration = 4;
  };
}

void DecorateJackpotDialog(Node* root) {
  Node* fx = root ? root->Find("Effect") : nullptr;
  Node* rays = fx ? fx->Find("Rays") : nullptr;
  if (!rays) return;
  auto* hsv = rays->AddComponent<HSVAniScript>();
  engine::Ref<HSVAniScript> ref(hsv);
  rays->world()->tweens()
      .Value(rays, 0, 360, 6, [ref](float h) {
        if (ref) ref->Hue = static_cast<int>(h);
      })
      .SetLoops(-1);
}

void DecorateLevelUpDialog(Node* root) {
  Node* fx = root ? root->Find("Effect") : nullptr;
  if (!fx) return;
  Node* holder = MakeNode(fx, "Sparkles", {0, 470}, {10, 10});
  Node* burst = MakeNode(holder, "Burst", {0, 0}, {10, 10});
  auto* ps = burst->AddComponent<ParticleSystem>();
  ps->sprite = "shape/star";
  ps->color = Color::Rgb(0xFFF2A8);
  ps->size = 60;
  ps->maxParticles = 18;
  ps->lifetime = 1.6f;
  holder->AddComponent<PSScale>()->psScaleFloat = 0.5f;
  holder->AddComponent<PlayParticlesOnEnable>();
}

Node* AddPrizeCarousel(Node* parent, engine::Vec2 pos) {
  Node* frame = MakeNode(parent, "PrizeCarousel", pos, {150, 150});
  MakeImage(frame, "Back", {0, 0}, {150, 150}, Color::Rgb(0x1A0F33, 0.85f), "", 75);
  Node* mask = MakeNode(frame, "Mask", {0, 0}, {130, 130});
  auto* m = mask->AddComponent<engine::Mask>();
  m->blocksRaycasts = false;
  m->showMaskGraphic = false;
  MakeImage(mask, "CarouselImage", {0, 0}, {110, 110}, Color::Rgb(0xFFFFFF), "shape/coin");
  auto* carousel = frame->AddComponent<Carousel>();
  carousel->spritesList = {"shape/coin", "shape/dollar", "shape/gift", "shape/gem"};
  return frame;
}

}  // namespace screens
