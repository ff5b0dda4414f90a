// Cell strips: travel and landing, quick finish, freeze, symbol content and
// the displayer; and the main screen's strips landing on a generated board.
#include <fmt/format.h>

#include <cmath>

#include "engine/object_pool.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/ui/animation.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/world.h"
#include "support/presentation_fixture.h"
#include "slot/game_module.h"
#include "screens/scenes.h"
#include "slot/main_reel.h"
#include "slot/payline_displayer.h"
#include "slot/result_generator.h"
#include "slot/slot_board.h"
#include "slot/symbol.h"
#include "slot/symbol_displayer.h"

namespace {
// Height of a test symbol and of the window. Dividing by the roll speed gives the times used
// below: at 1000 units/s one symbol passes in 0.1 s.
constexpr float kH = 100;

class ReelTest : public PresentationTest {
 protected:
  // A strip whose window is one symbol high, with `count` symbols stacked from 0.
  MainReel* MakeStrip(int count, int x = 0, int y = 0) {
    // The same node serves as the window and as Content, so a symbol whose anchored y is 0 fills
    // the window exactly. Symbols are stacked upward at 0, 100, 200 and so on, which puts symbol 0
    // in view before the roll.
    engine::Node* n = Make("Strip");
    n->rect().sizeDelta = {kH, kH};
    auto* reel = n->AddComponent<MainReel>();
    reel->X = x;
    reel->Y = y;
    reel->Content = n;
    for (int i = 0; i < count; ++i) {
      engine::Node* s = world.CreateNode("S", n);
      s->rect().sizeDelta = {kH, kH};
      s->rect().anchoredPosition = {0, kH * static_cast<float>(i)};
      reel->symbols.push_back(s->AddComponent<Symbol>());
    }
    return reel;
  }
  // Rolls with the cell content function: the board cell (type 1005) on the
  // result wrap, a rolling symbol (type 1001) otherwise.
  void Roll(MainReel* reel, float delay, int travel, float speed = 1000) {
    reel->DoCellRoll(
        delay,
        [this](int x, int y, Symbol* s) {
          // A non-negative x marks the result wrap, so a strip left at the default cell (0, 0)
          // still counts. Rolling symbols go through the other branch and leave resultWraps alone,
          // which lets the tests prove that the result is bound just once.
          if (x >= 0) {
            SymbolInfo cell;
            cell.type = Symbol::Symbol_5;
            cell.x = x;
            cell.y = y;
            s->BoundSymbolInfo(cell);
            ++resultWraps;
          } else {
            s->SetTransitionData(Symbol::Symbol_1, 1);
          }
        },
        [this](Reel*) { ++landings; }, speed, travel);
  }
  // The symbol showing in the window (bottom at 0).
  static Symbol* Visible(Reel* reel) {
    // Half a unit of tolerance absorbs float error from the travel yet is far below the 100 units
    // between neighbours, so two properly spaced symbols cannot both match. Null means the strip
    // stopped between cells.
    for (Symbol* s : reel->symbols)
      if (std::fabs(s->transform().anchoredPosition.y) < 0.5f) return s;
    return nullptr;
  }
  int landings = 0;
  int resultWraps = 0;
};

TEST_F(ReelTest, StripTravelsItsDistanceAndLandsOnTheResultOnce) {
  MainReel* reel = MakeStrip(3, 1, 3);
  Roll(reel, 0, 25);
  // Stops 0.1 s short of the end, so a roll that is too fast fails here and one that is too slow
  // fails after the next 0.3 s.
  world.Advance(2.4, 0.02f);  // 25 heights at 1000/s = 2.5 s
  EXPECT_EQ(landings, 0);
  EXPECT_TRUE(reel->IsRolling());
  world.Advance(0.3, 0.02f);
  EXPECT_EQ(landings, 1);
  EXPECT_FALSE(reel->IsRolling());
  // The strip must stop at exactly 2500 units, with no overshoot from the last frame, or the
  // result symbol would sit off the window.
  EXPECT_FLOAT_EQ(reel->RollCur(), 25 * kH);
  EXPECT_EQ(resultWraps, 1);
  Symbol* shown = Visible(reel);
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(shown->GetData(), nullptr);
  EXPECT_EQ(shown->GetData()->type, Symbol::Symbol_5);
  EXPECT_EQ(shown->GetData()->x, 1);
  EXPECT_EQ(shown->GetData()->y, 3);
  EXPECT_EQ(reel->GetSymbol(), shown);
  world.Advance(1);
  EXPECT_EQ(landings, 1) << "calls back exactly once";
}

TEST_F(ReelTest, QuickFinishShortensTheRollAndStillLandsOnTheResult) {
  MainReel* reel = MakeStrip(3);
  Roll(reel, 0, 25);
  world.Advance(0.5, 0.02f);
  int before = reel->SymbolCounter();
  // More than three symbols must still be due, otherwise the quick finish would have nothing to
  // cut and the test would pass without proving anything.
  ASSERT_GT(before, 3);
  reel->QuickRollToEnd(3);
  EXPECT_EQ(reel->SymbolCounter(), 3);
  // About 5 of the 25 symbols have passed by now, so the full roll would need some 2 s more.
  // Landing within 0.6 s is possible only because the rest was cut to three symbols, roughly 0.3 s
  // of travel.
  world.Advance(0.6, 0.02f);
  EXPECT_EQ(landings, 1);
  ASSERT_NE(Visible(reel), nullptr);
  ASSERT_NE(Visible(reel)->GetData(), nullptr);
  EXPECT_EQ(Visible(reel)->GetData()->type, Symbol::Symbol_5);
}

TEST_F(ReelTest, QuickFinishWithFewerWrapsLeftChangesNothing) {
  MainReel* reel = MakeStrip(3);
  Roll(reel, 0, 25);
  world.Step(0.02f);  // the roll starts on the next frame
  ASSERT_TRUE(reel->IsRolling());
  while (reel->SymbolCounter() > 2) world.Step(0.02f);
  // With two wraps left, a request for three must not lengthen the roll. The height is saved so
  // that it can be compared exactly, and the later landing and single result wrap show that the
  // roll was not disturbed.
  float height = reel->RollHeight();
  reel->QuickRollToEnd(3);
  EXPECT_EQ(reel->SymbolCounter(), 2);
  EXPECT_EQ(reel->RollHeight(), height);
  world.Advance(1, 0.02f);
  EXPECT_EQ(landings, 1);
  EXPECT_EQ(resultWraps, 1);
}

TEST_F(ReelTest, FreezeKeepsTheStripStillButNotItsStartDelay) {
  MainReel* reel = MakeStrip(3);
  Roll(reel, 0.5f, 25);
  // Paused while still in the 0.5 s start delay. After 0.6 s the strip counts as rolling but has
  // not moved: the freeze holds back travel, not the delay.
  reel->OnPause();
  world.Advance(0.6, 0.02f);
  EXPECT_TRUE(reel->IsRolling()) << "the start delay ran while frozen";
  EXPECT_EQ(reel->RollCur(), 0.f);
  // Twice the 2.5 s that the whole roll takes, so any leak of movement through the pause would
  // show.
  world.Advance(5, 0.02f);
  EXPECT_EQ(reel->RollCur(), 0.f);
  EXPECT_EQ(landings, 0);
  reel->OnResume();
  // One second covers about 1000 of the 2500 units, so the second pause falls in mid-roll. The
  // remaining 1500 or so need about 1.5 s, which the final 2 s covers.
  world.Advance(1.0, 0.02f);
  float mid = reel->RollCur();
  EXPECT_GT(mid, 0.f);
  reel->OnPause();
  world.Advance(1.0, 0.02f);
  EXPECT_EQ(reel->RollCur(), mid) << "frozen while rolling";
  reel->OnResume();
  world.Advance(2.0, 0.02f);
  EXPECT_EQ(landings, 1);
}

TEST_F(ReelTest, SymbolContentLayersAndRollingEggs) {
  MainReel* reel = MakeStrip(1);
  Symbol* s = reel->symbols[0];
  SymbolInfo egg;
  egg.type = Symbol::Egg;
  egg.carring = CarringInfo{CarringInfo::Money, 0.5f};
  s->SetCanvasLayer(GetSymbolLayerOrder(3));
  s->BoundSymbolInfo(egg);
  EXPECT_TRUE(s->node()->overrideSorting);
  EXPECT_EQ(s->node()->sortingOrder, 8);
  // Switching to rolling content must drop both the bound cell data and the sorting override set
  // above; a strip symbol that kept them would draw over its neighbours with an old result. A
  // rolling egg gets one of several types, hence the check against a set.
  s->SetTransitionData(Symbol::Egg, 2);
  EXPECT_EQ(s->GetData(), nullptr);
  EXPECT_FALSE(s->node()->overrideSorting);
  EXPECT_TRUE(s->FakeType() == 2 || s->FakeType() == 3 || (s->FakeType() >= 1001 && s->FakeType() <= 1004));
  // Indices outside 0 to 24 give the same order as 12, the middle of that range, while 3 and 24
  // give the higher orders 8 and 9.
  EXPECT_EQ(GetSymbolLayerOrder(12), 5);
  EXPECT_EQ(GetSymbolLayerOrder(-1), 5);
  EXPECT_EQ(GetSymbolLayerOrder(25), 5);
  EXPECT_EQ(GetSymbolLayerOrder(24), 9);
}

TEST_F(ReelTest, DisplayerDoesNotRestartTheAnimationItShows) {
  screens::RegisterTemplates();
  engine::Node* n = Make("Sym");
  auto* icon = world.CreateNode("Icon", n)->AddComponent<engine::Image>();
  engine::Node* aniNode = world.CreateNode("Ani", n);
  auto* d = n->AddComponent<SymbolDisplayer>();
  d->MainIcon = icon;
  d->AniNode = aniNode;
  d->Icons = std::make_shared<SymbolIconTable>(SymbolIconMap{{Symbol::Wild, "eggline/sym/3"}});
  d->AniMap = {{Symbol::Wild, "Symbols/Ani/3"}};
  int done = 0;
  d->SetDisplayer("activated", Symbol::Wild, 2, [&] { ++done; });
  engine::Node* inst = d->AniEntity.get();
  ASSERT_NE(inst, nullptr);
  EXPECT_FALSE(icon->node()->activeSelf());
  world.Advance(0.5);
  auto* anim = inst->GetComponentInChildren<engine::Animator>();
  float t = anim->stateTime();
  // The second request is the same as the first except for its callback, which adds 100. A final
  // count of 1 therefore shows that the first callback ran and the second was not taken up.
  d->SetDisplayer("activated", Symbol::Wild, 2, [&] { done += 100; });
  EXPECT_EQ(d->AniEntity.get(), inst);
  EXPECT_EQ(anim->stateTime(), t) << "not restarted";
  // Together with the earlier 0.5 s this reaches 2.1 s, just past the two loops. A restart at 0.5
  // s would end at 2.5 s and leave the count at 0.
  world.Advance(1.6);  // 2 lengths of 1 s from the first call
  EXPECT_EQ(done, 1);
  d->SetDisplayer("normal", Symbol::Wild);
  EXPECT_TRUE(icon->node()->activeSelf());
  EXPECT_EQ(icon->sprite, "eggline/sym/3");
  EXPECT_EQ(world.pool().idleCount("Symbols/Ani/3"), 1u) << "the animation went back to the pool";
}

// The static icon: each type's sprite at its native size, looked up again
// once the sprite registry changes; a type without an icon shows none and
// keeps the size. Types close together and types far apart are found alike.
TEST_F(ReelTest, DisplayerIconsFollowTheSpriteRegistry) {
  struct Case {
    const char* name;
    int a, b, none;
  };
  // In both cases the type without an icon lies between the two that have one (1002 between 1001
  // and 1003, 7 between 2 and 200000), so a lookup that settles for a neighbour fails.
  for (const Case& c : {Case{"near", 1001, 1003, 1002}, Case{"far apart", 2, 200000, 7}}) {
    SCOPED_TRACE(c.name);
    const std::string a = fmt::format("test/displayer/{}/a", c.a), b = fmt::format("test/displayer/{}/b", c.b);
    // The painters draw nothing because only the registered size matters here. Sizes differ
    // between the sprites so that a stale one is noticed.
    engine::RegisterProceduralSprite(a, [](engine::Painter&) {}, {40, 50});
    engine::RegisterProceduralSprite(b, [](engine::Painter&) {}, {60, 70});
    engine::Node* n = Make("Sym");
    auto* icon = world.CreateNode("Icon", n)->AddComponent<engine::Image>();
    auto* d = n->AddComponent<SymbolDisplayer>();
    d->MainIcon = icon;
    d->Icons = std::make_shared<SymbolIconTable>(SymbolIconMap{{c.a, a}, {c.b, b}});
    d->ShowIcon(c.a);
    EXPECT_EQ(icon->sprite, a);
    EXPECT_EQ(icon->transform().sizeDelta, (engine::Vec2{40, 50}));
    d->SetDisplayer("normal", c.b);
    EXPECT_EQ(icon->sprite, b);
    EXPECT_EQ(icon->transform().sizeDelta, (engine::Vec2{60, 70}));
    d->ShowIcon(c.none);
    EXPECT_EQ(icon->sprite, "");
    EXPECT_EQ(icon->transform().sizeDelta, (engine::Vec2{60, 70}));
    // Registering the same name again with a new size must reach a displayer that has already
    // shown it; a lookup kept from the first ShowIcon would still give 40 by 50.
    engine::RegisterProceduralSprite(a, [](engine::Painter&) {}, {80, 90});
    d->ShowIcon(c.a);
    EXPECT_EQ(icon->sprite, a);
    EXPECT_EQ(icon->transform().sizeDelta, (engine::Vec2{80, 90})) << "the replaced sprite's size";
  }
}

// The main screen: the slot controller rolls the 24 outer strips onto the
// generated board.
class MainScreenTest : public PresentationTest {
 protected:
  // The prefs are written before the scene loads so that its start-up code already finds them. The
  // game pointer is fetched only after the scene has run for half a second.
  MainScreenTest() {
    world.RegisterScene("Main", [](engine::World& w, engine::Node* root) {
      core::AddCoreServices(w, root);
      screens::BuildMainGame(w, root);
    });
    // A returning player with gold: no first-run gift dialog over the board.
    prefs().SetInt("IsFirstEnterGame", 0);
    prefs().SetDouble("item:1", 100000);
    world.LoadSceneNow("Main");
    world.Advance(0.5);
    game = GameModule::instance();
  }
  // A strip waiting out its start delay counts as rolling, so false means that the whole board has
  // landed. Null entries are skipped.
  bool Rolling() const {
    for (auto& col : game->MainReels)
      for (MainReel* r : col)
        if (r && (r->IsRolling() || r->IsWaiting())) return true;
    return false;
  }
  GameModule* game = nullptr;
};

TEST_F(MainScreenTest, ReelsLandOnTheGeneratedBoard) {
  ASSERT_NE(game, nullptr);
  ASSERT_NE(game->Logic(), nullptr) << "boards are generated from the shipped tables";
  // Copied before the spin, since the board to land on already exists at this point. The
  // comparison below then does not depend on what the module does to its own board while rolling.
  SlotBoard expected = game->Board();
  ASSERT_TRUE(expected.IsComplete());
  EXPECT_EQ(expected.At(2, 2).type, Symbol::Wild);
  game->DoSpin();
  ASSERT_TRUE(game->IsSpining);
  world.Advance(1.0);
  EXPECT_TRUE(Rolling());
  world.Advance(5.0);
  EXPECT_FALSE(Rolling());
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 5; ++y) {
      MainReel* reel = game->MainReels[x][y];
      ASSERT_NE(reel, nullptr);
      Symbol* shown = nullptr;
      for (Symbol* s : reel->symbols)
        if (std::fabs(s->transform().anchoredPosition.y) < 0.5f) shown = s;
      ASSERT_NE(shown, nullptr) << x << "," << y;
      ASSERT_NE(shown->GetData(), nullptr) << x << "," << y;
      EXPECT_EQ(shown->GetData()->type, expected.At(x, y).type) << x << "," << y;
      EXPECT_EQ(shown->GetData()->carring, expected.At(x, y).carring) << x << "," << y;
    }
  EXPECT_NE(world.FindNode("btnSpin"), nullptr);
  EXPECT_NE(world.FindNode("btnSpinExtern"), nullptr);
  EXPECT_NE(world.FindPath("Main/Canvas/GameColumn/GameArea/Board/Reels/Reel_4_4"), nullptr);
}

TEST_F(MainScreenTest, SpinAndStopButtonsDriveTheRoll) {
  auto& events = engine::EventSystem::Get(world);
  engine::Node* spin = world.FindNode("btnSpin");
  engine::Node* stop = world.FindNode("Btn_Stop");
  events.Click(spin->rect().WorldCenter());
  EXPECT_TRUE(Rolling());
  EXPECT_FALSE(spin->activeSelf());
  ASSERT_TRUE(stop->activeSelf());
  // Lets the roll get under way before stopping it, so that the landing 0.8 s later comes from the
  // stop click in mid-roll.
  world.Advance(0.7);
  events.Click(stop->rect().WorldCenter());
  world.Advance(0.8);
  EXPECT_FALSE(Rolling()) << "the stop button finishes every strip within five symbols";
  world.Advance(10);
  EXPECT_TRUE(spin->activeSelf());
  events.KeyDown(engine::Key::Space);
  EXPECT_TRUE(Rolling()) << "Space spins like the button";
}

TEST_F(MainScreenTest, PausedReelsWaitForResume) {
  game->DoSpin();
  world.Advance(0.8);
  game->OnPause();
  // Longer than the 6 s in which an unpaused spin lands in the test above, so strips still rolling
  // here prove that the pause held them.
  world.Advance(10);
  EXPECT_TRUE(Rolling());
  game->OnResume();
  world.Advance(6);
  EXPECT_FALSE(Rolling());
}

}  // namespace

namespace {
TEST_F(ReelTest, PaylinesAreDrawnOnTheirEventAndClearedWhenRollingStarts) {
  engine::Node* layer = Make("Paylines");
  auto* lines = layer->AddComponent<PaylineDisplayer>();
  std::vector<engine::Node*> icons;
  for (int x = 0; x < 5; ++x) {
    engine::Node* icon = Make("Icon");
    icon->rect().anchoredPosition = {static_cast<float>(x) * 100, 0};
    icons.push_back(icon);
  }
  lines->IconOf = [&](int x, int) { return icons[static_cast<size_t>(x)]; };
  world.Step(0.01f);
  // PaylineInfo holds plain pointers to these cells and to the pattern. Copying it into the
  // event's vector copies only the pointers, so both locals must outlive the push.
  std::array<SymbolInfo, 5> cells;
  LineConf pattern;
  pattern.color = "#FF0000";
  PaylineInfo line;
  for (int x = 0; x < 5; ++x) {
    cells[static_cast<size_t>(x)].x = x;
    line.symbolList[static_cast<size_t>(x)] = &cells[static_cast<size_t>(x)];
  }
  line.lineConf = &pattern;
  recorder->pushEv(EventName::EV_CALC_RESULT_PAYLINE, std::vector<PaylineInfo>{line});
  EXPECT_EQ(lines->LineCount(), 4u) << "one segment between each pair of cells";
  recorder->pushEv(EventName::EV_ROLLING_START);
  EXPECT_EQ(lines->LineCount(), 0u);
}
}  // namespace
