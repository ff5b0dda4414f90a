// Templates by resource path: symbol animations, the effects of the effects
// layer and the test dialog. Each factory builds its children first and adds
// its script components last, so their creation hooks find the children.
#include <mutex>

#include "dialogs/ui_dialog_normal_base.h"
#include "engine/resources.h"
#include "engine/ui/animation.h"
#include "engine/ui/graphic.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "fx/particle_move_by_path.h"
#include "fx/particle_system.h"
#include "fx/particle_target.h"
#include "screens/game_art.h"
#include "screens/reward_dialogs.h"
#include "screens/scenes.h"
#include "screens/setting_dialog.h"
#include "screens/slot_screen.h"
#include "screens/symbol_art.h"
#include "screens/ui_kit.h"
#include "slot/symbol.h"

namespace screens {
namespace {
using engine::AnimState;
using engine::Color;
using engine::Node;
using engine::World;

// The animation of a symbol: its tile with a pulsing glow.
Node* BuildSymbolAni(World& w, Node* parent, int type) {
  Node* root = w.CreateNode("SymbolAni", parent);
  root->rect().sizeDelta = {140, 140};
  MakeImage(root, "Glow", {0, 0}, {180, 180}, Color::Rgb(0xFFF2A8, 0.55f), "shape/glow");
  // Uses the id that RegisterSymbolArt registers for this type, so the animated tile matches the
  // one on the board.
  MakeImage(root, "Tile", {0, 0}, {140, 140}, Color::Rgb(0xFFFFFF), SymbolSprite(type));
  auto* anim = root->AddComponent<engine::Animator>();
  // "activated" and "normal" loop, while "jiesuan" runs once. Code that plays a state refers to it
  // by these names, so a rename has to be made there too.
  anim->AddState({"activated", 1.0f, true, "", AnimState::Visual::Pulse, 0.1f});
  anim->AddState({"jiesuan", 0.8f, false, "", AnimState::Visual::Bounce, 0.12f});
  anim->AddState({"normal", 0.5f, true, "", AnimState::Visual::None, 0});
  return root;
}

// Shared by the free-spin and bonus transitions. The caller picks the state's name and length, and
// whatever plays the animation has to use that same state name.
Node* BuildTransition(World& w, Node* parent, const std::string& name, const std::string& state, float length,
                      const std::string& label, Color color, engine::Vec2 offset) {
  Node* root = w.CreateNode(name, parent);
  const engine::Vec2 screen{engine::Screen::kDesignWidth, engine::Screen::kDesignHeight};
  root->rect().sizeDelta = screen;
  // A transition covers the whole screen, the bonus game and the spin frame
  // (raised above the touch blocker) included; dialogs stay above it.
  root->overrideSorting = true;
  root->sortingOrder = 98;
  // The art sits at `offset` from the root so the layer can place the root.
  Node* art = MakeNode(root, "Art", offset, screen);
  // Takes the caller's red, green and blue but sets its own alpha of 0.85, so the screen beneath
  // still shows faintly whatever alpha was passed in.
  MakeImage(art, "Wash", {0, 0}, screen, Color{color.r, color.g, color.b, 0.85f});
  MakeImage(art, "Ring", {0, 0}, {900, 900}, Color::Rgb(0xFFFFFF, 0.25f), "shape/ring");
  MakeImage(art, "Star", {0, 0}, {520, 520}, Color::Rgb(0xFFE14D), "shape/star");
  MakeText(art, "Label", {0, -380}, {1000, 160}, label, 110, Palette::Gold);
  auto* anim = root->AddComponent<engine::Animator>();
  anim->AddState({state, length, false, "", AnimState::Visual::Pulse, 0.05f});
  return root;
}

// `path` chooses both the mover and the particle cap: true gives ParticleMoveByPath with at most
// 10 particles, false gives ParticleTarget with at most 16.
Node* BuildParticles(World& w, Node* parent, const std::string& name, const std::string& sprite, Color color,
                     bool path) {
  Node* root = w.CreateNode(name, parent);
  root->rect().sizeDelta = {10, 10};
  // The particle system goes on before the mover, so it is already on the node when the mover is
  // created.
  auto* ps = root->AddComponent<ParticleSystem>();
  ps->sprite = sprite;
  ps->color = color;
  ps->size = 44;
  ps->maxParticles = path ? 10 : 16;
  // Exactly one mover is added, so the two never compete for the same particles. The speed of 2
  // applies to ParticleTarget alone.
  if (path)
    root->AddComponent<ParticleMoveByPath>();
  else
    root->AddComponent<ParticleTarget>()->speed = 2.f;
  return root;
}

// The coin is made after the burst, so it is the later sibling and is drawn over it. The one state
// plays once and doesn't loop.
Node* BuildExplosion(World& w, Node* parent) {
  Node* root = w.CreateNode("Explosive", parent);
  root->rect().sizeDelta = {400, 400};
  MakeImage(root, "Burst", {0, 0}, {400, 400}, Color::Rgb(0xFFE14D), "shape/spark");
  MakeImage(root, "Coin", {0, 0}, {160, 160}, Color::Rgb(0xFFFFFF), "shape/dollar");
  auto* anim = root->AddComponent<engine::Animator>();
  anim->AddState({"ani_explosive", 0.8f, false, "", AnimState::Visual::Pulse, 0.3f});
  return root;
}

// Carries no animator or mover of its own, unlike the particle effects, so the flight has to come
// from the code that creates it.
Node* BuildFlyEgg(World& w, Node* parent) {
  Node* root = w.CreateNode("FlyEgg", parent);
  root->rect().sizeDelta = {90, 110};
  MakeImage(root, "Glow", {0, 0}, {140, 140}, Color::Rgb(0xFFF2A8, 0.6f), "shape/glow");
  MakeImage(root, "Egg", {0, 0}, {90, 110}, Color::Rgb(0xFFF6E0), "shape/egg");
  return root;
}

// The test notice: a text parameter replaces its body text.
class TestNoticeDialog : public UIDialogNormalBase {
 public:
  // The base class handles the parameter first, then the text is replaced. Nothing here puts the
  // default text back, so an instance shown again without a text keeps the last one it was given.
  void OnShow(const std::any& param) override {
    UIDialogNormalBase::OnShow(param);
    // The pointer form of any_cast gives null on an empty or different type instead of throwing,
    // and the body is then left alone. The type must match exactly: an any holding a const char*
    // literal doesn't count as a std::string.
    if (const auto* text = std::any_cast<std::string>(&param))
      if (Node* body = node()->Find("Body"))
        if (auto* t = body->GetComponent<engine::Text>()) t->SetText(*text);
  }
};

// "Body" is the name TestNoticeDialog::OnShow searches for; if the two differ, a text parameter is
// silently ignored.
Node* BuildTestDialog(World& w, Node* parent) {
  Node* root = w.CreateNode("TestDialog", parent);
  Node* panel = MakeDialogFrame(root, {820, 620}, "NOTICE");
  MakeText(panel, "Body", {0, 20}, {700, 200}, "Good luck on your next spin!", 44, Palette::Cream, false, 0);
  MakeButton(panel, "Btn_Close", {0, -200}, {360, 120}, "OK", Palette::Green, 52);
  root->AddComponent<TestNoticeDialog>();
  return root;
}
}  // namespace

// Repeated calls do nothing once one has finished. If a step throws, the flag stays unset and the
// next call runs the whole list again from the start.
void RegisterTemplates() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterFontFaces();
    RegisterSettingDialog();
    RegisterGameArt();
    // Has a once flag of its own, separate from this one, so the nested call can't block and an
    // earlier direct call does no harm.
    RegisterSymbolArt();
    RegisterRewardDialogTemplates();
    // The path comes from the same function that fills SymbolAnis, so each path in that map has a
    // factory. The type is captured by value because the factory runs after the loop variable is
    // gone.
    for (int type : AllSymbolTypes())
      engine::Resources::RegisterTemplate(SymbolAniPath(type),
                                          [type](World& w, Node* p) { return BuildSymbolAni(w, p, type); });
    // The art stands at (1009, 700) from the root, so it is centred only when the root is placed
    // at (-1009, -700) from the centre. A change to the offset needs the matching change where the
    // root is placed.
    engine::Resources::RegisterTemplate("Effect/FreeEnter", [](World& w, Node* p) {
      return BuildTransition(w, p, "FreeEnter", "guochanglang", 1.6f, "FREE SPINS", Color::Rgb(0x2B63C9),
                             {1009, 700});
    });
    // With a zero offset the art sits right on the root, so this one is centred by placing the
    // root at the centre.
    engine::Resources::RegisterTemplate("Effect/BonusEnter", [](World& w, Node* p) {
      return BuildTransition(w, p, "BonusEnter", "guochang1", 1.2f, "BONUS", Color::Rgb(0xA8259A), {0, 0});
    });
    engine::Resources::RegisterTemplate("Effect/Explosive", [](World& w, Node* p) { return BuildExplosion(w, p); });
    // The two Path effects pass true and follow a path; the three Fly effects below pass false and
    // use ParticleTarget.
    engine::Resources::RegisterTemplate("Effect/GoldPath", [](World& w, Node* p) {
      return BuildParticles(w, p, "GoldPath", "shape/coin", Color::Rgb(0xFFD54A), true);
    });
    engine::Resources::RegisterTemplate("Effect/MoneyPath", [](World& w, Node* p) {
      return BuildParticles(w, p, "MoneyPath", "shape/dollar", Color::Rgb(0x5CE27A), true);
    });
    engine::Resources::RegisterTemplate("Effect/GoldFly", [](World& w, Node* p) {
      return BuildParticles(w, p, "GoldFly", "shape/coin", Color::Rgb(0xFFD54A), false);
    });
    engine::Resources::RegisterTemplate("Effect/MoneyFly", [](World& w, Node* p) {
      return BuildParticles(w, p, "MoneyFly", "shape/dollar", Color::Rgb(0x5CE27A), false);
    });
    engine::Resources::RegisterTemplate("Effect/FrameFly", [](World& w, Node* p) {
      return BuildParticles(w, p, "FrameFly", "shape/gift", Color::Rgb(0xFF8DF2), false);
    });
    engine::Resources::RegisterTemplate("Effect/FlyEgg", [](World& w, Node* p) { return BuildFlyEgg(w, p); });
    engine::Resources::RegisterTemplate(kTestDialogPath, [](World& w, Node* p) { return BuildTestDialog(w, p); });
    // RegisterSlotTemplates has no once flag, so running it inside this block is what keeps a
    // second RegisterTemplates call from registering its sprites and the rules dialog again.
    RegisterSlotTemplates();
  });
}

}  // namespace screens
