/*
 * Adds moving decoration to dialog trees and fits tall panels to the window. The functions run
 * while a tree is built: they look up children such as "Effect", "Title" and "Rays" by name, hang
 * nodes and components on them, and return without a change when the needed node is absent. The
 * small behaviours then act at run time, on each show or at start. Callbacks that may run later
 * hold a Ref and test it first, because the node or component can be gone by then.
 */
#include "screens/decor_placements.h"

#include "dialogs/decor_effects.h"
#include "engine/ui/graphic.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "fx/decorations.h"
#include "fx/particle_system.h"
#include "fx/screen_fit.h"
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
    // The systems are gathered again at each show, so one added below this node after the
    // component is still played.
    std::vector<ParticleSystem*> systems;
    node()->GetComponentsInChildren<ParticleSystem>(systems, true);
    for (ParticleSystem* ps : systems) ps->Play();
  }
};
// A flash that bursts out (Explosion) and fades as it grows, each time it
// is shown.
class FlashFade : public FBehaviour {
 public:
  // With these values the flash holds for 0.5, then fades from 0.55 to 0 over 0.6, so it is gone
  // 1.1 after being shown, within the 1.2 that DecorateWinDialog gives Explosion.
  float wait = 0.5f, time = 0.6f, alpha = 0.55f;
  void OnEnable() override {
    auto* img = node()->GetComponent<engine::Image>();
    if (!img) return;
    // The previous fade left alpha at 0, and the tween waits before it starts; without this reset
    // a second show would hold an invisible flash.
    img->color.a = alpha;
    engine::Ref<engine::Image> ref(img);
    float from = alpha;
    world()->tweens()
        .Value(node(), from, 0, time, [ref](float a) {
          if (ref) ref->color.a = a;
        })
        .SetDelay(wait);
  }
};

// Grows a tall panel and its list by the extra height of a taller window.
class TallPanelFit : public FBehaviour {
 public:
  engine::Node* viewport = nullptr;
  void Start() override {
    auto* fit = viewport ? viewport->GetComponent<ViewportFitter>() : nullptr;
    if (!fit) return;
    // Measured against the fitter's own base size, so panel and list grow by the same amount.
    float extra = ViewportFitter::ExtraHeight(static_cast<float>(engine::Screen::width()),
                                              static_cast<float>(engine::Screen::height()), fit->BaseWidth,
                                              fit->BaseHeight);
    if (extra <= 0) return;
    fit->Start();  // the list takes the height first (once)
    node()->rect().sizeDelta.y += extra;
    float middle = viewport->rect().anchoredPosition.y;
    for (size_t i = 0; i < node()->childCount(); ++i) {
      Node* c = node()->child(i);
      if (c == viewport) continue;
      // With extra = 200, a child above the list's middle moves up 100 and one at or below it
      // moves down 100, which keeps both groups at their distance from the edges of a panel grown
      // about its centre.
      c->rect().anchoredPosition.y += c->rect().anchoredPosition.y > middle ? extra / 2 : -extra / 2;
    }
  }
};
}  // namespace

void FitTallPanel(Node* panel, Node* viewport) {
  if (!panel || !viewport) return;
  // The fitter goes on the viewport because TallPanelFit looks for it there when it starts, and
  // gives up if it finds none.
  viewport->AddComponent<ViewportFitter>();
  panel->AddComponent<TallPanelFit>()->viewport = viewport;
}

// Calling this twice for one list still leaves a single refresher on it.
void RefreshLayoutOnShow(Node* list) {
  if (list && !list->GetComponent<LayoutRefreshAutoSize>()) list->AddComponent<LayoutRefreshAutoSize>();
}

void DecorateWinDialog(Node* root) {
  Node* fx = root ? root->Find("Effect") : nullptr;
  if (!fx) return;
  if (Node* title = fx->Find("Title")) {
    Node* flash = MakeNode(fx, "Flash", title->rect().anchoredPosition, {220, 220});
    flash->SetSiblingIndex(title->SiblingIndex());  // behind the title
    // The picture sits in a child of its own: Explosion works on the Flash node, while FlashFade
    // needs the Image on the very node it is added to.
    MakeImage(flash, "Glow", {0, 0}, {220, 220}, Color::Rgb(0xFFF6C8, 0.55f), "shape/glow");
    flash->AddComponent<Explosion>()->Time = 1.2f;
    flash->Find("Glow")->AddComponent<FlashFade>();
  }
  if (Node* title = fx->Find("Title")) title->AddComponent<TextSkew>()->slope = 14;
  Node* rain = MakeNode(fx, "CoinRain", {0, 0}, {1080, 1920});
  rain->SetSiblingIndex(0);  // behind the rays, the amount and the buttons
  auto* fit = rain->AddComponent<FixFullScreen>();
  engine::Ref<Node> rainRef(rain);
  fit->onFixed = [rainRef] {
    // The coins are created only once the layer has been fitted. The ItemFalling test keeps a
    // repeated callback from adding a second rain.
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
  // 0 and 360 are the same hue, so the endless loop passes from the end of one turn to the start
  // of the next without a jump in colour.
  rays->world()->tweens()
      .Value(rays, 0, 360, 6, [ref](float h) {
        if (ref) ref->Hue = static_cast<int>(h);
      })
      .SetLoops(-1)
      .SetLooksOnly();  // the hue only shows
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
  // Sits on the holder, and reaches the particle system through the child search in OnEnable.
  holder->AddComponent<PlayParticlesOnEnable>();
}

Node* AddPrizeCarousel(Node* parent, engine::Vec2 pos) {
  Node* frame = MakeNode(parent, "PrizeCarousel", pos, {150, 150});
  // Corner radius 75 is half of 150, which makes the backing a disc.
  MakeImage(frame, "Back", {0, 0}, {150, 150}, Color::Rgb(0x1A0F33, 0.85f), "", 75);
  Node* mask = MakeNode(frame, "Mask", {0, 0}, {130, 130});
  auto* m = mask->AddComponent<engine::Mask>();
  m->blocksRaycasts = false;
  // The mask only clips the picture to its 130 square; it draws nothing itself and lets pointer
  // hits through.
  m->showMaskGraphic = false;
  MakeImage(mask, "CarouselImage", {0, 0}, {110, 110}, Color::Rgb(0xFFFFFF), "shape/coin");
  auto* carousel = frame->AddComponent<Carousel>();
  carousel->spritesList = {"shape/coin", "shape/dollar", "shape/gift", "shape/gem"};
  return frame;
}

}  // namespace screens
