// The slot game on the main screen: the slot controller and the HUD wired to
// the screen's nodes, the auto-spin choices, the rules button and the rules
// dialog template ("Rule/DialogRule").
#include <algorithm>

#include <fmt/format.h>

#include "audio/audio_helper.h"
#include "core/config_mgr.h"
#include "core/event_mgr.h"
#include "core/event_names.h"
#include "core/save_system.h"
#include "dialogs/ui_presenter.h"
#include "economy/item_presenter.h"
#include "economy/save_keys.h"
#include "features/bonus_game_module.h"
#include "engine/driver.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/ui/animation.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/canvas.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/toggle.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "fx/page_view.h"
#include "fx/text_value_changer.h"
#include "screens/scenes.h"
#include "screens/slot_screen.h"
#include "screens/ui_kit.h"
#include "slot/dialog_rule.h"
#include "slot/game_module.h"
#include "slot/game_ui.h"
#include "slot/main_reel.h"
#include "slot/spin_drop_up_box.h"

namespace screens {
namespace {
using engine::Color;
using engine::Node;
using engine::Vec2;

engine::Button* ButtonAt(Node* root, const char* name) {
  Node* n = root->Find(name);
  return n ? n->GetComponent<engine::Button>() : nullptr;
}

void OnClick(engine::Button* b, std::function<void()> fn) {
  if (b) b->onClick.AddListener(std::move(fn));
}

// A control that answers its tap with the button click.
void OnClickWithSound(engine::Button* b, std::function<void()> fn) {
  OnClick(b, [fn = std::move(fn)] {
    if (AudioHelper* a = AudioHelper::Instance()) a->SoundPlay(FrameConstants::SoundName::BUTTON);
    fn();
  });
}

// The rules dialog: a framed panel, the page area, page buttons, close.
constexpr float kRulePageWidth = 900;
constexpr float kRuleViewHeight = 900;   // the pager's window
constexpr float kRulePageHeight = 1000;  // a page's patterns: scrolled up and down inside the window

// A page is a vertical scroll view of its patterns inside the horizontal
// pager; its drags go to both (ScrollImbedCtrl), so a sideways swipe that
// starts on a pattern still turns the page.
RulePagePayLine* BuildRulePage(Node* container, int index, engine::ScrollRect* pagerScroll, PageView* pager) {
  Node* page = MakeNode(container, fmt::format("Page_{}", index), {0, 0}, {kRulePageWidth, kRuleViewHeight});
  page->rect().anchorMin = page->rect().anchorMax = page->rect().pivot = {0, 0.5f};
  auto* hit = page->AddComponent<engine::Image>();
  hit->color = Color::Rgb(0x000000, 0);
  hit->raycastTarget = true;
  auto* imbed = page->AddComponent<ScrollImbedCtrl>();
  imbed->parentScroll = pagerScroll;
  imbed->parentPageView = pager;
  Node* items = MakeNode(page, "Items", {0, 0}, {kRulePageWidth, kRulePageHeight});
  items->rect().anchorMin = items->rect().anchorMax = items->rect().pivot = {0.5f, 1};
  auto* own = page->AddComponent<engine::ScrollRect>();
  own->horizontal = false;
  own->vertical = true;
  own->content = items;
  auto* view = page->AddComponent<RulePagePayLine>();
  for (int i = 0; i < DialogRule::kPerPage; ++i) {
    float col = static_cast<float>(i % 4), row = static_cast<float>(i / 4);
    Node* item = MakeNode(items, fmt::format("Item_{}", i), {-330 + col * 220, 400 - row * 200}, {200, 180});
    auto* back = item->AddComponent<engine::Image>();
    back->color = Color::Rgb(0x1A0F33, 0.8f);
    back->cornerRadius = 18;
    back->raycastTarget = false;
    auto* pi = item->AddComponent<PagePaylineItem>();
    pi->label = MakeText(item, "Label", {0, 70}, {180, 36}, "", 30, Palette::Gold);
    Node* grid = MakeNode(item, "Grid", {0, -16}, {118, 118});
    for (int x = 0; x < 5; ++x)
      for (int y = 0; y < 5; ++y)
        MakeImage(grid, fmt::format("Dot_{}_{}", x, y), {-44.f + 22.f * x, 44.f - 22.f * y}, {18, 18},
                  Color::Rgb(0xFFFFFF, 0.18f), "", 4);
    for (int x = 0; x < 5; ++x)
      pi->markers.push_back(MakeImage(grid, fmt::format("Mark_{}", x), {-44.f + 22.f * x, 44}, {20, 20},
                                      Palette::Green, "", 10)->node());
    view->items.push_back(pi);
  }
  return view;
}

Node* BuildRuleDialog(engine::World& w, Node* parent) {
  Node* root = w.CreateNode("DialogRule", parent);
  Node* panel = MakeDialogFrame(root, {980, 1400}, "PAYLINES");
  // The pager: a masked window over a row of pages, swiped sideways, with a
  // dot per page under it.
  Node* pager = MakeNode(panel, "Pager", {0, 0}, {kRulePageWidth, kRuleViewHeight});
  Node* window = MakeNode(pager, "Viewport", {0, 0}, {kRulePageWidth, kRuleViewHeight});
  auto* mask = window->AddComponent<engine::Mask>();
  mask->blocksRaycasts = true;
  mask->showMaskGraphic = false;
  window->AddComponent<engine::Image>()->color = Color::Rgb(0x000000, 0);
  Node* pages = MakeNode(window, "Pages", {0, 0}, {kRulePageWidth, kRuleViewHeight});
  pages->rect().anchorMin = pages->rect().anchorMax = pages->rect().pivot = {0, 0.5f};
  auto* scroll = pager->AddComponent<engine::ScrollRect>();
  scroll->horizontal = true;
  scroll->vertical = false;
  scroll->viewport = window;
  scroll->content = pages;
  auto* pageView = pager->AddComponent<PageView>();
  pageView->listItem = pages;
  Node* dots = MakeNode(pager, "ToggleGroup", {0, -kRuleViewHeight / 2 - 40}, {400, 40});
  int pageCount = 1;
  try {
    if (const auto* lines = ConfigMgr::GetConfig_S<LineTable>("line"))
      pageCount = std::max(1, static_cast<int>((lines->size() + DialogRule::kPerPage - 1) / DialogRule::kPerPage));
  } catch (const std::exception&) {
  }
  for (int i = 0; i < pageCount; ++i) {
    float x = (static_cast<float>(i) - static_cast<float>(pageCount - 1) / 2) * 48;
    engine::Image* off = MakeImage(dots, fmt::format("Dot_{}", i), {x, 0}, {26, 26}, Color::Rgb(0xFFFFFF, 0.3f), "", 13);
    engine::Image* on = MakeImage(off->node(), "On", {0, 0}, {26, 26}, Palette::Gold, "", 13);
    auto* dot = off->node()->AddComponent<engine::Toggle>();
    dot->graphic = on->node();
    dot->SetInteractable(false);
    dot->SetIsOnWithoutNotify(i == 0);
  }
  pager->AddComponent<ScrollViewRemain>();
  MakeButton(panel, "Btn_Prev", {-300, -610}, {160, 100}, "<", Palette::Blue, 60);
  auto* pageText = MakeText(panel, "PageText", {0, -610}, {240, 80}, "1/1", 48, Palette::Cream);
  MakeButton(panel, "Btn_Next", {300, -610}, {160, 100}, ">", Palette::Blue, 60);
  MakeButton(panel, "Btn_Close", {420, 620}, {100, 100}, "X", Palette::Red, 56);
  auto* dlg = root->AddComponent<DialogRule>();
  dlg->pageContainer = pages;
  dlg->pageWidth = kRulePageWidth;
  dlg->pageText = pageText;
  dlg->pager = pageView;
  engine::Ref<DialogRule> self(dlg);
  pageView->scrollEndFunc = [self](int page) {
    if (self) self->SettlePage(page);
  };
  engine::Ref<engine::ScrollRect> scrollRef(scroll);
  engine::Ref<PageView> pagerRef(pageView);
  dlg->MakePage = [scrollRef, pagerRef](Node* container, int index) {
    return BuildRulePage(container, index, scrollRef.get(), pagerRef.get());
  };
  return root;
}

}  // namespace

// A ribbon across the top of the board frame that names the free-spin play
// model: shown by its PlayingModelDisplayer in free spins only.
static void BuildModelRibbons(Node* canvas) {
  Node* board = canvas->Find("Board");
  if (!board) return;
  struct Ribbon {
    const char* name;
    const char* tag;
    Color colour;
    bool free, bonus;
  };
  // The bonus game names itself on its own screen, which covers this place.
  const Ribbon ribbons[] = {{"FreeSpinsRibbon", "free_spins_banner", Color::Rgb(0x2B63C9), true, false}};
  for (const Ribbon& r : ribbons) {
    Node* ribbon = MakeNode(board, r.name, {0, 432}, {380, 70});
    auto* back = ribbon->AddComponent<engine::Image>();
    back->color = r.colour;
    back->cornerRadius = 35;
    back->outlineWidth = 5;
    back->outlineColor = Palette::Gold;
    back->raycastTarget = false;
    MakeLangText(ribbon, "Text", {0, 0}, {360, 60}, r.tag, 44, Palette::Gold);
    ribbon->SetActive(false);
    auto* shows = board->AddComponent<PlayingModelDisplayer>();
    shows->Target = ribbon;
    shows->Base = false;
    shows->Free = r.free;
    shows->Bonus = r.bonus;
  }
}

// A soft glow behind the spin button that breathes while the game waits for
// a spin and rests while the reels roll (AnimatorCtrlSpin, switched by the
// spin cycle's events).
static void BuildSpinGlow(Node* extern_) {
  if (!extern_ || !extern_->parent()) return;
  // Beside the spin frame, just before it, so it stays behind the button
  // whatever layer the button is raised to (the tutorial raises it).
  engine::Image* glow = MakeImage(extern_->parent(), "SpinGlow", extern_->rect().anchoredPosition, {360, 270},
                                  Color::Rgb(0xFFF2A8, 0.55f), "shape/glow");
  glow->raycastTarget = false;
  glow->node()->SetSiblingIndex(extern_->SiblingIndex());
  auto* anim = glow->node()->AddComponent<engine::Animator>();
  anim->AddState({"idle", 1.4f, true, "", engine::AnimState::Visual::Pulse, 0.08f});
  // Dark while the reels roll (the spin cycle sets its alpha): a still
  // state, so the animator has nothing to update until "idle" plays again.
  anim->AddState({"rolling", 0.f, false});
  auto* ctrl = glow->node()->AddComponent<AnimatorCtrlSpin>();
  ctrl->AniNameList = {"idle", "rolling"};
  engine::Ref<AnimatorCtrlSpin> c(ctrl);
  engine::Ref<Node> g(glow->node());
  EventMgr::ins()->registEvent(EventName::EV_ROLLING_START, ctrl, [c, g](const std::any&) {
    if (c) c->SetNextPlayAni(1);
    if (g) g->alpha = 0.f;
  });
  EventMgr::ins()->registEvent(EventName::EV_CALC_RESULT_END, ctrl, [c, g](const std::any&) {
    if (c) c->SetNextPlayAni(0);
    if (g) g->alpha = 1.f;
  });
}

void BuildTotalWinBadge(Node* badge) {
  auto* plate = badge->AddComponent<engine::Image>();
  plate->sprite = GameModule::kTotalWinSprite;
  plate->raycastTarget = false;
  auto* anim = badge->AddComponent<engine::Animator>();
  // The plain badge is a still state: the animator rests between flashes.
  anim->AddState({"normal", 0.f, false});
  anim->AddState({"hit", 0.9f, false, "normal", engine::AnimState::Visual::Pulse, 0.22f});
  anim->AddTrigger("hit", "hit");
  anim->Play("normal");
}

namespace {
void BuildAutoSpinList(Node* extern_, GameModule* game) {
  Node* list = MakeNode(extern_, "SpinDropUpBoxScroll", {0, 420}, {280, 560});
  auto* back = list->AddComponent<engine::Image>();
  back->color = Color::Rgb(0x1A0F33, 0.92f);
  back->cornerRadius = 30;
  back->outlineWidth = 4;
  back->outlineColor = Palette::PanelEdge;
  back->raycastTarget = true;
  struct Choice {
    const char* name;
    const char* label;
    GameModule::SelectType type;
  };
  const Choice choices[] = {{"Btn_Infinity", "INFINITY", GameModule::SelectType::Btn_Infinity},
                            {"Btn_FAST", "FAST", GameModule::SelectType::Btn_FAST},
                            {"Btn_10", "10", GameModule::SelectType::Btn_10},
                            {"Btn_50", "50", GameModule::SelectType::Btn_50},
                            {"Btn_100", "100", GameModule::SelectType::Btn_100}};
  float y = 210;
  engine::Ref<GameModule> g(game);
  for (const Choice& c : choices) {
    auto* b = MakeButton(list, c.name, {0, y}, {240, 90}, c.label, Palette::Purple, 40);
    GameModule::SelectType t = c.type;
    OnClickWithSound(b, [g, t] {
      if (g) g->SetAutoSpin(t);
    });
    y -= 105;
  }
  list->AddComponent<SpinDropUpBoxScroll>();
  list->SetActive(false);
  game->autoSpinList = list;
}
}  // namespace

void RegisterSlotTemplates() {
  // The total-win badge: a dark plate with a gold rim, and its lit form.
  engine::RegisterProceduralSprite(
      GameModule::kTotalWinSprite,
      [](engine::Painter& p) {
        p.RoundRect({0, 0, 1, 1}, 0.3f, Color::Rgb(0xC98A12));
        p.RoundRect({0.03f, 0.08f, 0.94f, 0.84f}, 0.28f, Color::Rgb(0x3A1F66));
        p.Gradient({0.08f, 0.5f, 0.84f, 0.34f}, Color::Rgb(0x5B3A94, 0.7f), Color::Rgb(0x3A1F66, 0));
      },
      {300, 120});
  engine::RegisterProceduralSprite(
      GameModule::kTotalWinLitSprite,
      [](engine::Painter& p) {
        p.RoundRect({0, 0, 1, 1}, 0.3f, Color::Rgb(0xFFF1A8));
        p.RoundRect({0.03f, 0.08f, 0.94f, 0.84f}, 0.28f, Color::Rgb(0xF6A81E));
        p.Gradient({0.08f, 0.5f, 0.84f, 0.34f}, Color::Rgb(0xFFE58A, 0.9f), Color::Rgb(0xF6A81E, 0));
        for (float x : {0.18f, 0.5f, 0.82f}) p.Star({x, 0.5f}, 0.09f, 0.035f, 4, Color::Rgb(0xFFFFFF, 0.8f));
      },
      {300, 120});
  engine::Resources::RegisterTemplate(DialogRule::Path, [](engine::World& w, Node* p) { return BuildRuleDialog(w, p); });
}

GameModule* BuildSlotGame(engine::World& world, Node* root, Node* canvas, MainReel* const (&reels)[5][5]) {
  Node* game = world.CreateNode("GameModule", root);
  auto* gm = game->AddComponent<GameModule>();
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 5; ++y) gm->MainReels[x][y] = reels[x][y];
  engine::Ref<GameModule> g(gm);

  // Spin, stop and auto spin. The outer frame sits above the touch blocker so
  // the stop button can be tapped while the board is blocked.
  Node* extern_ = canvas->Find("btnSpinExtern");
  gm->btnSpin = canvas->Find("btnSpin");
  gm->btnStop = canvas->Find("Btn_Stop");
  if (gm->btnSpin) {
    auto* box = gm->btnSpin->AddComponent<SpinDropUpBox>();
    box->game = gm;
  }
  OnClick(ButtonAt(canvas, "Btn_Stop"), [g] {
    if (g) g->OnStop();
  });
  if (extern_) BuildAutoSpinList(extern_, gm);
  OnClickWithSound(ButtonAt(canvas, "Btn_Auto"), [g] {
    if (g && g->autoSpinList && !g->IsSpining) g->ShowAutoSpinList(!g->autoSpinList->activeSelf());
  });
  auto& events = engine::EventSystem::Get(world);
  events.AddKeyHook(engine::Key::Space, gm, [g] {
    if (g && g->btnSpin && g->btnSpin->activeInHierarchy() && !g->IsSpining) g->DoCenterSpin();
  });

  // Bet.
  OnClickWithSound(ButtonAt(canvas, "Btn_BetMinus"), [g] {
    if (g) g->AddBet(-1);
  });
  OnClickWithSound(ButtonAt(canvas, "Btn_BetPlus"), [g] {
    if (g) g->AddBet(1);
  });
  OnClickWithSound(ButtonAt(canvas, "Btn_MaxBet"), [g] {
    if (g) g->OnMaxBet();
  });

  // Rules.
  OnClickWithSound(ButtonAt(canvas, "Btn_Rule"), [g] {
    if (g) g->OpenDialogOr(DialogRule::Path, std::any{}, nullptr);
  });

  // Screen parts per play model.
  gm->normalBillboard = canvas->Find("BingoBillboard");
  gm->betButtons = canvas->Find("BetGroup");
  gm->background2 = root->Find("Background2");
  gm->background3 = root->Find("Background3");
  gm->lastWinArea = canvas->Find("LastWin");
  gm->headerBg = canvas->Find("Top");
  gm->bottomBg = canvas->Find("Bottom");
  gm->bonusGameArea = canvas->Find("BonusGameArea");
  gm->bonusRoll = canvas->Find("Jackpots");
  Node* board = canvas->Find("Board");
  gm->almostParent = board ? board->Find("Reels") : nullptr;
  gm->AlmostAnimPref = [](Node* marker) {
    auto* ring = MakeImage(marker, "Ring", {0, 0}, {150, 150}, Color::Rgb(0xFFE14D, 0.9f), "shape/ring");
    (void)ring;
  };

  BuildModelRibbons(canvas);
  BuildSpinGlow(extern_);

  // The HUD.
  auto* ui = game->AddComponent<GameUI>();
  auto changer = [canvas](const char* name) -> TextValueChanger* {
    Node* n = canvas->Find(name);
    return n ? n->GetComponent<TextValueChanger>() : nullptr;
  };
  ui->m_gold_txt_changer = changer("GoldText");
  ui->m_money_txt_changer = changer("MoneyText");
  ui->LastWinGoldTxt = changer("LastWinGoldText");
  ui->LastWinMoney = changer("LastWinMoneyText");
  ui->LastWinGift = changer("LastWinGiftText");
  if (Node* n = canvas->Find("BetText")) ui->gold_bet_txt = n->GetComponent<engine::Text>();
  if (Node* n = canvas->Find("FreeCountText")) ui->freeCountTxt = n->GetComponent<engine::Text>();
  ui->btnAddBet = ButtonAt(canvas, "Btn_BetPlus");
  ui->btnMinusBet = ButtonAt(canvas, "Btn_BetMinus");
  if (Node* n = canvas->FindPath("Level/Fill")) ui->ExperienceFill = n->GetComponent<engine::Image>();
  if (Node* n = canvas->FindPath("Level/LevelText")) ui->LevelText = n->GetComponent<engine::Text>();
  if (Node* n = canvas->Find("BottomBgUp")) ui->BottomBgUp = n->GetComponent<engine::Image>();
  if (Node* n = canvas->Find("TotalWin")) {
    ui->total_win_tips = n->GetComponent<engine::Image>();
    ui->TotalWin = n->GetComponent<engine::Animator>();
  }
  ui->_BottomBgUpTexes = {"", "shape/glow"};
  OnClick(ButtonAt(canvas, "Btn_Setting"), [ui = engine::Ref<GameUI>(ui)] {
    if (ui) ui->OnSetting();
  });
  return gm;
}

void AddSlotDriverCommands(engine::Driver& driver) {
  driver.AddCondition("idle", [] {
    GameModule* g = GameModule::instance();
    return g && g->IsIdle();
  });
  // The bonus game waits for a pick.
  auto pick = [] {
    BonusGameModule* bonus = BonusGameModule::Instance();
    if (!bonus || !bonus->IsPlaying() || bonus->mRemindCount <= 0 || !bonus->node()->activeInHierarchy()) return false;
    for (BonusItem* egg : bonus->BonusList)
      if (egg && egg->CanClick) return true;
    return false;
  };
  driver.AddCondition("pick", pick);
  // The game is idle, a queued dialog is up, or a pick is awaited: the next
  // thing a player answers.
  driver.AddCondition("settled", [pick] {
    GameModule* g = GameModule::instance();
    UIPresenter* ui = UIPresenter::instance();
    return (g && g->IsIdle()) || (ui && ui->IsShowingDialog) || pick();
  });
  driver.AddCommand("slot", [](const engine::Driver::Json&) -> engine::Driver::Json {
    GameModule* g = GameModule::instance();
    if (!g) return {{"ok", false}, {"error", "no slot game in this scene"}};
    ItemPresenter* bag = FBehaviour::Bag();
    SaveSystem* save = FBehaviour::Save();
    float bet = 0;
    try {
      bet = g->GetCurBet();
    } catch (const std::exception&) {
    }
    return {{"gold", bag ? bag->GetGold() : 0},
            {"money", bag ? bag->GetMoney() : 0},
            {"bet", bet},
            {"spins", save ? save->LoadInt(SaveKeys::TotalSpinNum, 0) : 0},
            {"model", static_cast<int>(g->PlayingModel)},
            {"freeSpins", g->isFreeSpin ? g->freeSpinCounter : 0},
            {"spinning", g->IsSpining},
            {"idle", g->IsIdle()}};
  });
}

}  // namespace screens
