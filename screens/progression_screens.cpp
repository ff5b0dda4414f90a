/*
 * Adds levels, the piggy bank and the skill buttons to a finished main canvas and links them to
 * the game. The builders create nodes and components; AttachProgression then joins them through
 * callbacks, so the features and the game module call each other without owning each other. Those
 * callbacks hold checked references and fall back to false, zero or doing nothing once their
 * target is gone. The HUD and the bingo billboard have to be built first, because both are looked
 * up during the wiring.
 */
#include "screens/progression_screens.h"

#include <mutex>

#include "celebration/level_drop_down.h"
#include "core/fbehaviour.h"
#include "economy/ui_btn_bank.h"
#include "engine/ui/selectable.h"
#include "engine/render.h"
#include "engine/ui/animation.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "features/bingo_billboard_module.h"
#include "features/experience_control.h"
#include "features/skill_modules.h"
#include "features/ui_btn_xp_skill.h"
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
  // Starts at the same 700 offset as HidePos, so at 560 + 700 = 1260 on the canvas; DropDownPos
  // brings it down to 560. If HidePos moves, this start position has to move with it.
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

// The bank's two icons (normal and filling): the pig, and the pig lit up.
// Registered once per process: the sprite registry is shared by every world
// (the simulator builds one per thread).
void RegisterBankIcons() {
  static std::once_flag once;
  std::call_once(once, [] {
  auto alias = [](const char* id, Color tint) {
    // An id that is registered already keeps its sprite.
    if (engine::HasProceduralSprite(id)) return;
    engine::RegisterProceduralSprite(id, [tint](engine::Painter& p) {
      // Found when the drawing function runs, not when the alias is set up. Without a registered
      // pig, the icon simply draws nothing.
      const engine::ProceduralSprite* pig = engine::FindProceduralSprite("shape/pig");
      if (!pig) return;
      // Vertices come in threes, and the bound skips an incomplete tail: with 7 vertices, i runs
      // through 0 and 3 and stops at 6, since 8 is not below 7.
      for (size_t i = 0; i + 2 < pig->triangles.size(); i += 3) {
        auto c = [&](size_t k) {
          Color a = pig->triangles[k].color;
          // Multiplying keeps the shading: white leaves the pig unchanged, while 0xFFF2A8 cuts
          // blue to 168/255, about 0.66, for a yellow glow.
          return Color{a.r * tint.r, a.g * tint.g, a.b * tint.b, a.a * tint.a};
        };
        // Each triangle gets one flat colour, taken from its first vertex.
        p.Triangle(pig->triangles[i].pos, pig->triangles[i + 1].pos, pig->triangles[i + 2].pos, c(i));
      }
    });
  };
  alias("Common/img/changicon/ic_bank", Color::Rgb(0xFFFFFF));
  alias("Common/img/changicon/ic_bank_op", Color::Rgb(0xFFF2A8));
  });
}

// The piggy bank button on the right of the board: the pig, its bar and the
// blinking guide of a full bank.
UIBtnBank* BuildBankButton(Node* canvas) {
  // Has to come before the button below uses the icon by its id.
  RegisterBankIcons();
  Node* holder = MakeNode(canvas, "PiggyBank", {470, -70}, {130, 170});
  engine::Image* glow = MakeImage(holder, "guide", {0, 10}, {170, 170}, Color::Rgb(0xFFE14D, 0.85f), "shape/glow");
  glow->node()->SetActive(false);
  engine::Button* b = MakeButton(holder, "btn", {0, 14}, {120, 120}, "", Color::Rgb(0xFFB3C7));
  if (auto* img = b->node()->GetComponent<engine::Image>()) {
    img->sprite = "Common/img/changicon/ic_bank";
    // White, because the pig brings its own colours and the pink passed to MakeButton would tint
    // them.
    img->color = Color::Rgb(0xFFFFFF);
  }
  // The gold and money icons share one spot above the pig and both start hidden. Each has a
  // one-shot "fill" bounce with no state to follow it.
  for (const char* name : {"bankGold", "bankMoney"}) {
    engine::Image* fill = MakeImage(holder, name, {0, 60}, {70, 70}, Color::Rgb(0xFFFFFF),
                                    std::string(name) == "bankGold" ? "shape/coin" : "shape/dollar");
    auto* a = fill->node()->AddComponent<engine::Animator>();
    a->AddState({"fill", 0.8f, false, "", engine::AnimState::Visual::Bounce, 0.3f});
    fill->node()->SetActive(false);
  }
  MakeImage(holder, "Track", {0, -62}, {124, 34}, Color::Rgb(0x000000, 0.55f), "", 17);
  engine::Image* bar = MakeImage(holder, "progress", {0, -62}, {124, 34}, Color::Rgb(0xFF6FA8), "", 17);
  bar->filled = true;
  // Empty, in line with the "0%" text below; UIBtnBank takes over from here.
  bar->fillAmount = 0;
  MakeText(bar->node(), "Text", {0, 0}, {120, 32}, "0%", 26, Palette::White, true, 2);
  return holder->AddComponent<UIBtnBank>();
}

// A skill button: the egg art, the idle ring, the active glow and the count.
template <class M>
M* BuildSkillButton(Node* canvas, const char* name, engine::Vec2 pos, Color tint, const char* badge) {
  // M can be any component that has the skillBtn, skillNomal, skillOn and skillTimes fields set
  // below and an Offer() method; a type without them fails to compile.
  Node* holder = MakeNode(canvas, name, pos, {140, 170});
  Node* on = MakeImage(holder, "skillOn", {0, 14}, {150, 150}, Color::Rgb(0xFFE14D, 0.9f), "shape/glow")->node();
  on->SetActive(false);
  engine::Button* b = MakeButton(holder, "btn", {0, 14}, {120, 120}, "", tint);
  if (auto* img = b->node()->GetComponent<engine::Image>()) img->sprite = "shape/egg";
  MakeImage(b->node(), "Badge", {34, 34}, {56, 56}, Color::Rgb(0xFFFFFF), badge);
  Node* idle = MakeImage(holder, "skillNomal", {0, -60}, {110, 26}, Color::Rgb(0x000000, 0.45f), "", 13)->node();
  MakeText(idle, "Label", {0, 0}, {110, 26}, "AD", 20, Palette::Cream, true, 1);
  // Lies on the same spot as the "AD" tag, so it starts empty to keep the two texts from
  // overlapping.
  engine::Text* times = MakeText(holder, "skillTimes", {0, -60}, {120, 34}, "", 28, Palette::Gold, true, 3);
  auto* m = holder->AddComponent<M>();
  m->skillBtn = b->node();
  m->skillNomal = idle;
  m->skillOn = on;
  m->skillTimes = times;
  // The click listener holds a checked reference, so a tap after the skill component is gone does
  // nothing.
  engine::Ref<M> ref(m);
  b->onClick.AddListener([ref] {
    if (ref) ref->Offer();
  });
  return m;
}

// The XP rush button beside the experience bar, and the bar's countdown.
UIBtnXPSkill* BuildXpSkillButton(Node* canvas) {
  // The countdown text needs the level bar. Without it no button is made, and the caller has to
  // cope with null.
  Node* bar = canvas->Find("Level");
  if (!bar) return nullptr;
  // In the column of skill buttons left of the board.
  Node* holder = MakeNode(canvas, "XPSkill", {-470, -575}, {130, 130});
  engine::Button* b = MakeButton(holder, "Btn_Skill", {0, 0}, {110, 110}, "", Color::Rgb(0x8E5BFF));
  MakeImage(b->node(), "Bolt", {0, 6}, {66, 66}, Color::Rgb(0xFFE14D), "shape/star");
  MakeText(b->node(), "X2", {0, -36}, {100, 32}, "XP x2", 22, Palette::White, true, 2);
  // A child of the bar rather than of the button, centred on the 320-wide track with the same 40
  // offset.
  engine::Text* text = MakeText(bar, "TextSkill", {40, 0}, {300, 32}, "", 24, Palette::White, true, 3);
  auto* xp = holder->AddComponent<UIBtnXPSkill>();
  xp->Btn_Skill = b->node();
  xp->TextSkill = text;
  return xp;
}

}  // namespace

// Works in two stages. The first sets up levels, bank and skills and also works without a game;
// the second fills the game's hooks and is skipped when game is null. Call it after the HUD and
// the billboard exist, since a missing "Level" bar or billboard just leaves its wiring out.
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
    // Falls back to 1 rather than 0, so the amount needed for a level stays above zero when the
    // level module is gone.
    xp->needOf = [lm](int level) { return lm ? lm->NeedOf(level) : 1.f; };
    levels->Experience = xp;
    // The bar starts where the saved experience is.
    xp->OnCreated();
    flash->node()->SetActive(false);
    // Has to follow the assignments above: the fill image, the level text and needOf are all in
    // place by now. The null means that nothing waits for this first update.
    xp->AddExperience(levels->Exp(), levels->Level(), nullptr);
  }
  BuildLevelBanner(canvas);
  UIBtnBank* bank = BuildBankButton(canvas);
  auto* split = BuildSkillButton<SkillSplitEggModule>(canvas, "SkillSplitEgg", {470, -250}, Color::Rgb(0x8EE3FF),
                                                      "shape/star");
  auto* more = BuildSkillButton<SkillMoreEggModule>(canvas, "SkillMoreEgg", {470, -440}, Color::Rgb(0xFFD54A),
                                                    "shape/egg");
  UIBtnXPSkill* xpSkill = BuildXpSkillButton(canvas);
  engine::Ref<UIBtnXPSkill> xpRef(xpSkill);
  // Given to both the level module and the bar, so they agree on whether the rush is running.
  // Without the button the answer is false.
  auto rush = [xpRef] { return xpRef && xpRef->IsSkillActive(); };
  levels->isXpRushActive = rush;
  if (levels->Experience) {
    levels->Experience->isXpRushActive = rush;
    if (xpSkill) levels->Experience->TextSkill = xpSkill->TextSkill ? xpSkill->TextSkill->node() : nullptr;
  }
  engine::Ref<SkillSplitEggModule> sp(split);
  // The billboard owns the number of split charges; the skill reads and writes it there and keeps
  // no copy through these callbacks. Without a billboard the count reads 0 and writes are dropped.
  split->remaining = [] {
    BingoBillboardModule* b = BingoBillboardModule::instance();
    return b ? b->SkillSpiltRemainTime() : 0;
  };
  split->setRemaining = [](int charges) {
    if (BingoBillboardModule* b = BingoBillboardModule::instance()) b->SetSkillSpiltRemainTime(charges);
  };
  // The way back, from billboard to skill. It is set only once, here, so a billboard created later
  // would not get these callbacks.
  if (BingoBillboardModule* b = BingoBillboardModule::instance()) {
    b->UpdateSkillTimes = [sp] {
      if (sp) sp->UpdateSkillTimes();
    };
    b->UnActiatedSkill = [sp] {
      if (sp) sp->UnActiatedSkill();
    };
  }

  // The rest needs the game module; without one, levels, bank and skills stay usable by
  // themselves.
  if (!game) return;
  engine::Ref<GameModule> g(game);
  engine::Ref<UIBtnBank> bk(bank);
  // The bank and the game consult each other: the bank asks whether the game wants the dialog now,
  // and the game asks, through its own bankMayPop hook, whether the bank can open.
  bank->bankMayPop = [g] { return g && g->NeetToPopBankDlg; };
  bank->setBankDialogShowing = [g](bool showing) {
    if (g) g->isBankDiaShow = showing;
  };
  game->hooks.bankMayPop = [bk] { return bk && bk->IsCanOpenBankDlg(); };
  engine::Ref<SkillMoreEggModule> mo(more);
  split->setActivated = [g](bool on) {
    if (g) g->Skill_2_activated = on;
  };
  more->setActivated = [g](bool on) {
    if (g) g->Skill_1_activated = on;
  };
  split->onOfferClosed = [g] {
    if (g) g->ClearSpinTimes(1);
  };
  more->onOfferClosed = [g] {
    if (g) g->ClearSpinTimes(2);
  };
  game->hooks.offerSplitSkill = [sp] {
    if (sp) sp->Offer();
  };
  game->hooks.offerMoreSkill = [mo] {
    if (mo) mo->Offer();
  };
  // A skill that no longer exists counts as not running.
  game->hooks.isSplitSkillRunning = [sp] { return sp && sp->IsActive(); };
  game->hooks.isMoreSkillRunning = [mo] { return mo && mo->IsActive(); };
  game->hooks.playBankButtonAnim = [bk] {
    if (bk) bk->PlayBankAnim();
  };
  // A big level takes precedence over the bank: it is marked as showing and the pending bank
  // dialog is called off, so the two don't open together.
  levels->onBigLevelDue = [g] {
    if (!g) return;
    g->mBigLevelIsShow = true;
    g->NeetToPopBankDlg = false;
  };
  game->hooks.addExperience = [lm] {
    if (lm) lm->AddExp();
  };
  // The game passes the rest of its flow as next, so each path has to lead to it. Without a level
  // module it runs at once; otherwise it waits for CheckBigLevelRewardShow to call back.
  game->hooks.checkBigLevelRewardShow = [lm, g](std::function<void()> next) {
    if (!lm) {
      if (next) next();
      return;
    }
    // This reads the level module's own flag, which is separate from the game's flag of the same
    // name.
    if (lm->mBigLevelIsShow && g) g->NeetToPopBankDlg = false;
    // The game's flag is cleared before next runs, so the following step no longer sees a big
    // level in progress. The copy of next is kept in the lambda because the reward may finish long
    // after this call returns.
    lm->CheckBigLevelRewardShow([g, next] {
      if (g) g->mBigLevelIsShow = false;
      if (next) next();
    });
  };
}

}  // namespace screens
