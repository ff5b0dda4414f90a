// The decorations and fitters where the game shows them: the rules dialog's
// swipeable pages with their dots and the nested page scroll, the coin rain
// and slanted title of the win dialogs, the jackpot's colour cycle, the
// level-up sparkles, the chest's prize carousel, and the board and bonus game
// fitted to the window.
#include <fmt/format.h>

#include "celebration/ui_dialog_big_win.h"
#include "celebration/ui_dialog_jackpot_win.h"
#include "cashout/cash_out_paths.h"
#include "dialogs/decor_effects.h"
#include "economy/dialog_reward_exhibition.h"
#include "dialogs/ui_presenter.h"
#include "economy/player.h"
#include "economy/ui_dialog_ad_treasure.h"
#include "economy/ui_dialog_big_level.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/screen.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/toggle.h"
#include "fx/decorations.h"
#include "fx/particle_system.h"
#include "fx/screen_fit.h"
#include "support/game_world_fixture.h"
#include "slot/dialog_rule.h"
#include "slot/game_module.h"

namespace {

class Placements : public GameWorld {
 protected:
  ~Placements() override {
    engine::Screen::SetSize(1080, 1920);
    engine::Screen::SetNotchPixels(0);
    Player::SetDevice(nullptr);
  }
  engine::Node* Open(const std::string& path) {
    FBehaviour::uiPresenter()->OpenDialog(path, {}, true);
    Frames(60);
    for (auto& d : FBehaviour::uiPresenter()->OpenDialogs())
      if (d.path == path) return d.dialog->node();
    return nullptr;
  }
  // A finger pressed at `from`, moved to `to` over a few frames, lifted.
  void Drag(engine::Vec2 from, engine::Vec2 to) {
    auto& events = engine::EventSystem::Get(world);
    events.PointerDown(from);
    Frames(1);
    for (int i = 1; i <= 8; ++i) {
      events.PointerMove(from + (to - from) * (static_cast<float>(i) / 8));
      Frames(1);
    }
    events.PointerUp(to);
    Frames(90);
  }
};

TEST_F(Placements, TheRulesPagesSwipeWithTheirDotsAndScrollInside) {
  Start();
  Tap(Ask({{"cmd", "find"}, {"name", "Btn_Rule"}}).value("path", ""), 60);
  engine::Node* dlgNode = world.FindNode("DialogRule");
  ASSERT_NE(dlgNode, nullptr);
  auto* dlg = dlgNode->GetComponent<DialogRule>();
  ASSERT_GE(dlg->PageCount(), 2);
  engine::Node* dots = dlgNode->Find("ToggleGroup");
  ASSERT_NE(dots, nullptr);
  ASSERT_EQ(static_cast<int>(dots->childCount()), dlg->PageCount()) << "one dot per page";
  auto dotOn = [&](int i) { return dots->child(static_cast<size_t>(i))->GetComponent<engine::Toggle>()->isOn(); };
  EXPECT_TRUE(dotOn(0));

  // A sideways swipe that starts on a pattern (inside the page's own scroll
  // view) turns the page: the nested view hands it to the pager.
  engine::Node* item = dlg->Page(0)->node()->Find("Item_5");
  ASSERT_NE(item, nullptr);
  engine::Vec2 at = item->rect().WorldCenter();
  Drag(at, at + engine::Vec2{-420, 0});
  EXPECT_EQ(dlg->CurrentPage(), 1);
  EXPECT_EQ(dlgNode->Find("PageText")->GetComponent<engine::Text>()->text(), fmt::format("2/{}", dlg->PageCount()));
  EXPECT_TRUE(dotOn(1));
  EXPECT_FALSE(dotOn(0));
  auto* pagerScroll = dlgNode->Find("Pager")->GetComponent<engine::ScrollRect>();
  float settled = pagerScroll->horizontalNormalizedPosition();
  EXPECT_NEAR(settled, 1.f / static_cast<float>(dlg->PageCount() - 1), 0.01f);

  // A short nudge springs back to the same page.
  at = dlg->Page(1)->node()->Find("Item_5")->rect().WorldCenter();
  Drag(at, at + engine::Vec2{-40, 0});
  EXPECT_EQ(dlg->CurrentPage(), 1);

  // An upward drag scrolls the page's patterns and leaves the page as it is.
  engine::Node* items = dlg->Page(1)->node()->Find("Items");
  float before = items->rect().WorldCenter().y;
  Drag(at, at + engine::Vec2{0, 300});
  EXPECT_GT(items->rect().WorldCenter().y, before + 20) << "the page scrolled up";
  EXPECT_EQ(dlg->CurrentPage(), 1);

  // The page buttons glide the pager and the dots follow.
  Tap(dlgNode->Find("Btn_Prev")->Path(), 90);
  EXPECT_EQ(dlg->CurrentPage(), 0);
  EXPECT_NEAR(pagerScroll->horizontalNormalizedPosition(), 0, 0.01f);
  EXPECT_TRUE(dotOn(0));
}

TEST_F(Placements, WinDialogsRainCoinsOverTheWholeWindowUnderASlantedTitle) {
  engine::Screen::SetSize(900, 2100);  // 9:21
  Start();
  engine::Node* d = Open(UIDialogBigWin::Path);
  ASSERT_NE(d, nullptr);
  engine::Node* rain = d->Find("CoinRain");
  ASSERT_NE(rain, nullptr);
  EXPECT_TRUE(rain->GetComponent<FixFullScreen>()->fixed());
  engine::Vec2 area = FBehaviour::uiPresenter()->node()->rect().Size();
  EXPECT_NEAR(rain->rect().Size().y, area.y, 1);
  EXPECT_GT(area.y, 2400) << "a 9:21 window is taller than the design";
  auto* fall = rain->GetComponent<ItemFalling>();
  ASSERT_NE(fall, nullptr);
  ASSERT_EQ(fall->items.size(), 6u);
  float y0 = fall->items[0]->rect().anchoredPosition.y;
  Frames(30);
  EXPECT_LT(fall->items[0]->rect().anchoredPosition.y, y0) << "the coins fall";
  auto* title = d->Find("Title")->GetComponent<engine::Text>();
  EXPECT_GT(title->skew, 0) << "the title leans";
  // The flash behind the title popped out and faded.
  engine::Node* flash = d->Find("Flash");
  ASSERT_NE(flash, nullptr);
  EXPECT_GT(flash->rect().localScale.x, 5);
  EXPECT_LT(flash->Find("Glow")->GetComponent<engine::Image>()->color.a, 0.05f);
}

TEST_F(Placements, TheCashOutListTakesATallerWindowsHeight) {
  engine::Screen::SetSize(900, 2100);  // 9:21: 600 design units taller than 16:9
  Start();
  engine::Node* d = Open(CashOutPaths::CashOut);
  ASSERT_NE(d, nullptr);
  engine::Node* panel = d->Find("Panel");
  engine::Node* view = panel->Find("Viewport");
  EXPECT_FLOAT_EQ(view->rect().sizeDelta.y, 1250 + 600);
  EXPECT_FLOAT_EQ(panel->rect().sizeDelta.y, 1800 + 600);
  // The lines above the list moved up, those below it down, and all of the
  // panel is on screen.
  EXPECT_FLOAT_EQ(panel->Find("HonestLine")->rect().anchoredPosition.y, 770 + 300);
  EXPECT_FLOAT_EQ(panel->Find("AccountShow")->rect().anchoredPosition.y, -800 - 300);
  engine::Rect r = panel->rect().WorldRect();
  EXPECT_LE(r.y + r.h, engine::Screen::VisibleSize().y / 2);
  EXPECT_GE(r.y, -engine::Screen::VisibleSize().y / 2);
}

TEST_F(Placements, TheRewardRowsLayOutAgainWhenShown) {
  Start();
  engine::Node* d = Open(DialogRewardExhibition::path);
  ASSERT_NE(d, nullptr);
  auto* refresh = d->Find("ExhibitionArea")->GetComponent<LayoutRefreshAutoSize>();
  ASSERT_NE(refresh, nullptr);
  EXPECT_GT(refresh->refreshes, 0);
}

TEST_F(Placements, TheJackpotBurstCyclesColourAndLevelUpSparklesAtHalfSize) {
  Start();
  engine::Node* jp = Open(UIDialogJackpotWin::Path);
  ASSERT_NE(jp, nullptr);
  engine::Node* rays = jp->Find("Rays");
  auto* hsv = rays->GetComponent<HSVAniScript>();
  ASSERT_NE(hsv, nullptr);
  engine::Color c0 = rays->GetComponent<engine::Image>()->color;
  Frames(60);
  engine::Color c1 = rays->GetComponent<engine::Image>()->color;
  EXPECT_GT(hsv->Hue, 0);
  EXPECT_TRUE(c0.r != c1.r || c0.g != c1.g || c0.b != c1.b) << "the burst changed colour";
  for (auto& o : FBehaviour::uiPresenter()->OpenDialogs()) o.dialog->CloseDialog();
  Frames(60);

  engine::Node* lv = Open(UIDialogBigLevel::Path);
  ASSERT_NE(lv, nullptr);
  engine::Node* burst = lv->FindPath("Effect/Sparkles/Burst");
  ASSERT_NE(burst, nullptr);
  EXPECT_FLOAT_EQ(burst->rect().localScale.x, 0.5f);
  EXPECT_TRUE(burst->GetComponent<ParticleSystem>()->isPlaying());
}

TEST_F(Placements, TheChestShowsItsPrizesInTurn) {
  Start();
  engine::Node* d = Open(UIDialogADTreasure::Path);
  ASSERT_NE(d, nullptr);
  engine::Node* frame = d->Find("PrizeCarousel");
  ASSERT_NE(frame, nullptr);
  auto* carousel = frame->GetComponent<Carousel>();
  auto* img = frame->Find("CarouselImage")->GetComponent<engine::Image>();
  EXPECT_EQ(img->sprite, carousel->spritesList[0]);
  Frames(static_cast<int>(4.5f * 60));
  EXPECT_EQ(carousel->index(), 1);
  EXPECT_EQ(img->sprite, carousel->spritesList[1]);
  Frames(60);
  EXPECT_NEAR(img->node()->rect().localScale.x, 1, 0.05f) << "popped back in";
}

class NotchDevice : public PlayerDevice {
 public:
  explicit NotchDevice(int px) : px_(px) {}
  std::string LocaleLanguage() const override { return "en"; }
  std::optional<int> NotchHeight() const override { return px_ > 0 ? std::optional<int>(px_) : std::nullopt; }

 private:
  int px_;
};

TEST_F(Placements, TheBoardAndTheBonusGameFitTheWindow) {
  struct Case {
    const char* name;
    int w, h, notch;
    float board;  // the game area's scale
  };
  const Case cases[] = {{"16:9", 1080, 1920, 0, 1}, {"9:21", 900, 2100, 0, 1}, {"3:4", 1200, 1600, 0, 1},
                        {"16:9 with a notch", 1080, 1920, 80, (1860.f / 1080) / kDesignAspect}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Screen::SetSize(c.w, c.h);
    engine::Screen::SetNotchPixels(c.notch);
    Player::SetDevice(std::make_unique<NotchDevice>(c.notch));
    StartOrRestart();
    ASSERT_EQ(world.activeSceneName(), "MainGame");
    engine::Node* board = world.FindNode("Board");
    ASSERT_NE(board, nullptr);
    engine::Node* area = board->parent();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->name(), "GameArea");
    EXPECT_NEAR(area->rect().localScale.x, c.board, 0.005f);
    // Everything between the bars is in the fitted area and clear of the
    // rows under the HUD, whatever the shape and the notch.
    for (const char* name : {"BingoBillboard", "Jackpots", "TreasureChest", "PiggyBank", "XPSkill"}) {
      engine::Node* n = world.FindNode(name);
      ASSERT_NE(n, nullptr) << name;
      EXPECT_EQ(n->parent(), area) << name;
    }
    // (The rows' drawn parts: the level bar and the last-win label.)
    for (const char* row : {"Track", "LastWinLabel"}) {
      engine::Rect r = world.FindNode(row)->rect().WorldRect();
      for (const char* name : {"BingoBillboard", "Jackpot_Grand", "Jackpot_Mini"}) {
        engine::Rect o = world.FindNode(name)->rect().WorldRect();
        bool apart = o.y + o.h <= r.y + 1 || o.x + o.w <= r.x + 1 || r.x + r.w <= o.x + 1;
        EXPECT_TRUE(apart) << name << " covers " << row;
      }
    }
    // The bonus game: shown by the slot as it starts one.
    engine::Node* scene = world.FindPath("MainGame");
    ASSERT_NE(scene, nullptr);
    auto* game = scene->GetComponentInChildren<GameModule>();
    ASSERT_NE(game, nullptr);
    game->ChangePlayModel(PlayingModelType::BonusGame);
    Frames(2);
    engine::Node* bonus = world.FindNode("BonusGameArea");
    ASSERT_NE(bonus, nullptr);
    ASSERT_TRUE(bonus->activeInHierarchy());
    ASSERT_NE(bonus->GetComponent<BonusAreaFixScreen>(), nullptr);
    float r = static_cast<float>(c.h) / static_cast<float>(c.w);
    float expected = std::min(BonusAreaFixScreen::ScaleFor(static_cast<float>(c.h), static_cast<float>(c.w)),
                              bonus->GetComponent<BonusAreaFixScreen>()->maxScale);
    EXPECT_NEAR(bonus->rect().localScale.x, expected, 0.001f);
    if (r > kDesignAspect) {
      EXPECT_GT(bonus->rect().localScale.x, 1) << "it grows on a taller window";
    }
    if (r < kDesignAspect) {
      EXPECT_LT(bonus->rect().localScale.x, 1);
    }
    // It covers no jackpot plaque and not the board.
    engine::Rect b = bonus->rect().WorldRect();
    for (const char* name : {"Jackpot_Grand", "Jackpot_Major", "Jackpot_Mini", "Board"}) {
      engine::Node* n = world.FindNode(name);
      if (!n || !n->activeInHierarchy()) continue;
      engine::Rect o = n->rect().WorldRect();
      bool overlap = b.x < o.x + o.w - 1 && o.x < b.x + b.w - 1 && b.y < o.y + o.h - 1 && o.y < b.y + b.h - 1;
      EXPECT_FALSE(overlap) << name;
    }
    game->ChangePlayModel(PlayingModelType::Base);
    Frames(2);
  }
}

}  // namespace
