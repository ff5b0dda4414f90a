#include "screens/progression_screens.h"

#include "celebration/level_drop_down.h"
#include "core/fbehaviour.h"
#include "engine/ui/animation.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "features/experience_control.h"
#include "features/level_module.h"
#include "fx/text_value_changer.h"
#include "screens/ui_kit.h"
#include "slot/game_module.h"

namespace screens {
using engine::Color;
using engine::Node;

namespace {

// The banner that drops from above the top bar on an ordinary level-up.
void BuildLevelBanner(Node* canvas) {
  Node* holder = MakeNode(canvas, "LevelBanner", {0, 560}, {1080, 200});
  MakeNode(holder, "DropDownPos", {0, 0}, {10, 10});
  MakeNode(holder, "HidePos", {0, 700}, {10, 10});
  Node* banner = MakeNode(holder, "LevelDropDown", {0, 700}, {760, 170});
  auto* back = banner->AddComponent<engine::Image>();
  back->color = Color::Rgb(0x2E7D32, 0.96f);
  back->cornerRadius = 60;
  back->outlineWidth = 8;
  back->outlineColor = Palette::PanelEdge;
  back->raycastTarget = false;
  MakeImage(banner, "Star", {-290, 0}, {150, 150}, Palette::Gold, "shape/star");
  MakeText(banner, "TextLevel", {-290, -2}, {110, 70}, "2", 56, Color::Rgb(0x5A2D00), true, 0);
  MakeText(banner, "Title", {40, 38}, {520, 70}, FBehaviour::GetLanguageStr("dlg_level_up"), 54, Palette::Cream, true, 5);
  MakeImage(banner, "Coin", {-120, -40}, {64, 64}, Color::Rgb(0xFFFFFF), "shape/coin");
  MakeText(banner, "TextGold", {80, -40}, {360, 64}, "0", 48, Palette::Gold, true, 4)
      ->node()
      ->AddComponent<TextValueChanger>()
      ->initValue("{0:N0}", 0);
  banner->AddComponent<LevelDropDown>();
}

}  // namespace

void AttachProgression(engine::World& world, Node* root, Node* canvas, GameModule* game) {
  Node* holder = world.CreateNode("Progression", root);
  auto* levels = holder->AddComponent<LevelModule>();
  engine::Ref<LevelModule> lm(levels);

  if (Node* bar = canvas->Find("Level")) {
    // The level-up flash over the star.
    engine::Image* flash = MakeImage(bar, "ArmatureLevelup", {-170, 0}, {170, 170}, Color::Rgb(0xFFF2A8, 0.9f),
                                     "shape/glow");
    auto* anim = flash->node()->AddComponent<engine::Animator>();
    anim->AddState({"levelup", 1.0f, false, "", engine::AnimState::Visual::Pulse, 0.25f});
    auto* xp = bar->AddComponent<ExperienceControl>();
    if (Node* n = bar->Find("Fill")) xp->Fill = n->GetComponent<engine::Image>();
    if (Node* n = bar->Find("LevelText")) xp->LevelText = n->GetComponent<engine::Text>();
    xp->ArmatureLevelup = flash->node();
    xp->needOf = [lm](int level) { return lm ? lm->NeedOf(level) : 1.f; };
    levels->Experience = xp;
    // The bar starts where the saved experience is.
    xp->OnCreated();
    flash->node()->SetActive(false);
    xp->AddExperience(levels->Exp(), levels->Level(), nullptr);
  }
  BuildLevelBanner(canvas);

  if (!game) return;
  engine::Ref<GameModule> g(game);
  levels->onBigLevelDue = [g] {
    if (!g) return;
    g->mBigLevelIsShow = true;
    g->NeetToPopBankDlg = false;
  };
  game->hooks.addExperience = [lm] {
    if (lm) lm->AddExp();
  };
  game->hooks.checkBigLevelRewardShow = [lm, g](std::function<void()> next) {
    if (!lm) {
      if (next) next();
      return;
    }
    if (lm->mBigLevelIsShow && g) g->NeetToPopBankDlg = false;
    lm->CheckBigLevelRewardShow([g, next] {
      if (g) g->mBigLevelIsShow = false;
      if (next) next();
    });
  };
}

}  // namespace screens
