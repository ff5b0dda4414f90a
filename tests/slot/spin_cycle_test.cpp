// The rest of the spin cycle from the real start, driven through the
// driver: fast and endless auto spin with the stop button, the landing's
// show-up events, no retrigger during free spins (with the play-model
// ribbons), the skill offers alternating between spins, the rating prompt
// after the first bonus game, and the money milestones.
#include <fstream>
#include <map>

#include "audio/audio_helper.h"
#include "slot/payline_evaluator.h"
#include "celebration/ui_dialog_app_score.h"
#include "engine/audio.h"
#include "core/event_mgr.h"
#include "core/event_names.h"
#include "economy/const_lookup.h"
#include "engine/ui/animation.h"
#include "features/ui_dialog_ad_skill.h"
#include "game_fixture.h"
#include "slot/game_ui.h"

namespace {

using Prefs = std::unordered_map<std::string, engine::PreferencesStore::Value>;

// A returning player with plenty of gold.
Prefs Returning(int spins = 10) { return {{"IsFirstEnterGame", 0}, {"item:1", 50000000.0}, {"TotalSpinNum", spins}}; }

void QuietBoard(SlotBoard& b) {
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 5; ++y) b.Set(x, y, (x % 2 ? 1006 : 1001) + y, nullptr);
  b.Set(2, 2, Symbol::Wild, nullptr);
}

// Counts an event of the bus for as long as the session lives.
struct Counter {
  Counter(GameSession& s, std::string_view name) {
    EventMgr::ins()->registEvent(name, s.game(), [this](const std::any&) { ++count; });
  }
  int count = 0;
};

// A listener's owner of its own, so the test can drop its subscriptions.
class Listener : public engine::Component {};

// Seconds from the reels' start to the last landing of the next spin.
double RollTime(GameSession& s, const std::function<void()>& start) {
  double started = -1, landed = -1, t = 0;
  engine::Node* n = s.world.CreateNode("RollTimer");
  auto* owner = n->AddComponent<Listener>();
  EventMgr::ins()->registEvent(EventName::EV_ROLLING_START, owner, [&](const std::any&) {
    if (started < 0) started = t;
  });
  EventMgr::ins()->registEvent(EventName::EV_ROLLING_SPEEDUP_STOP, owner, [&](const std::any&) {
    if (landed < 0 && started >= 0) landed = t;
  });
  start();
  for (; t < 20 && landed < 0; t += GameSession::kFrame) s.Advance(GameSession::kFrame);
  EventMgr::ins()->removeEvents(owner);
  s.world.Destroy(n);
  return landed - started;
}

// Advances until the reels of the next spin start, answering the dialogs
// met on the way (the skill offers may come between auto spins).
void NextRollStarts(GameSession& s) {
  bool started = false;
  engine::Node* n = s.world.CreateNode("RollWatch");
  auto* owner = n->AddComponent<Listener>();
  EventMgr::ins()->registEvent(EventName::EV_ROLLING_START, owner, [&](const std::any&) { started = true; });
  for (int i = 0; i < 60 * 30 && !started; ++i) {
    if (!s.Dialogs().empty()) {
      s.Advance(0.6);
      s.CloseOneDialog();
      continue;
    }
    if (s.PickBonusEgg()) continue;  // a bonus game on the way is played
    s.Advance(GameSession::kFrame);
  }
  EventMgr::ins()->removeEvents(owner);
  s.world.Destroy(n);
  ASSERT_TRUE(started) << "auto " << s.game()->autoSpinCounter << " model "
                       << static_cast<int>(s.game()->PlayingModel);
}

using SpinCycleTest = SlotGameTest;

TEST_F(SpinCycleTest, FastAutoSpinCutsEveryRollShortAndTheStopButtonEndsEndlessAutoSpin) {
  GameSession& s = Start(Returning());
  ASSERT_TRUE(s.RunToIdle());
  const double manual = RollTime(s, [&] { s.Tap(s.Path("btnSpin")); });
  ASSERT_GT(manual, 3.2) << "an uncut roll: the last column travels 33 symbols";
  ASSERT_TRUE(s.RunToIdle());

  // FAST: every spin's reels are stopped 1 s + 2 s after it starts.
  ASSERT_TRUE(s.Tap(s.Path("Btn_Auto")).value("ok", false));
  ASSERT_TRUE(s.Tap(s.Path("Btn_FAST")).value("ok", false));
  EXPECT_EQ(s.game()->autoSpinCounter, GameModule::kFastAutoSpin);
  const double fast = RollTime(s, [] {});
  EXPECT_LT(fast, manual - 0.2) << "auto-stopped";
  EXPECT_GT(fast, 3.0) << "the cut comes 3 s in";
  const int spins = s.prefs().GetInt("TotalSpinNum");
  s.RunToIdle(8);
  EXPECT_GT(s.prefs().GetInt("TotalSpinNum"), spins) << "FAST keeps spinning";
  ASSERT_TRUE(s.game()->IsSpining || s.game()->autoSpinCounter > 0);

  // The stop button ends it: the current spin settles and the game waits.
  NextRollStarts(s);
  s.Advance(0.6);  // the stop button takes taps 0.5 s into a spin
  auto stop = s.Tap(s.Path("Btn_Stop"));
  ASSERT_TRUE(stop.value("ok", false)) << stop.dump();
  EXPECT_EQ(s.game()->autoSpinCounter, 0);
  ASSERT_TRUE(s.RunToIdle());
  const int stopped = s.prefs().GetInt("TotalSpinNum");
  s.Advance(10);
  EXPECT_EQ(s.prefs().GetInt("TotalSpinNum"), stopped) << "no auto spin after the stop";

  // INFINITY runs on by itself until stopped the same way.
  ASSERT_TRUE(s.Tap(s.Path("Btn_Auto")).value("ok", false));
  ASSERT_TRUE(s.Tap(s.Path("Btn_Infinity")).value("ok", false));
  EXPECT_EQ(s.game()->autoSpinCounter, GameModule::kInfinityAutoSpin);
  // Three spins follow (a spin that meets a bingo and its bonus game takes
  // a minute or so; RunToIdle plays it through).
  for (int i = 0; i < 40 && s.prefs().GetInt("TotalSpinNum") < stopped + 3; ++i) s.RunToIdle(12);
  EXPECT_GE(s.prefs().GetInt("TotalSpinNum"), stopped + 3);
  NextRollStarts(s);
  s.Advance(0.6);
  ASSERT_TRUE(s.Tap(s.Path("Btn_Stop")).value("ok", false));
  ASSERT_TRUE(s.RunToIdle());
}

TEST_F(SpinCycleTest, TheSpinGlowBreathesWhileTheGameWaitsAndDarkensWhileTheReelsRoll) {
  GameSession& s = Start(Returning());
  ASSERT_TRUE(s.RunToIdle());
  engine::Node* glow = s.world.FindNode("SpinGlow");
  ASSERT_NE(glow, nullptr);
  auto* ctrl = glow->GetComponent<AnimatorCtrlSpin>();
  auto* anim = glow->GetComponent<engine::Animator>();
  ASSERT_TRUE(ctrl && anim);
  // Twice, with long idle stretches between: the switch follows each spin.
  for (int spin = 0; spin < 2; ++spin) {
    SCOPED_TRACE(spin);
    s.Advance(5);
    EXPECT_EQ(anim->currentState(), "idle");
    EXPECT_EQ(ctrl->PlayingIndex(), 0);
    EXPECT_FLOAT_EQ(glow->alpha, 1.f);
    ASSERT_TRUE(s.Tap(s.Path("btnSpin")).value("ok", false));
    s.Advance(0.5);
    EXPECT_EQ(anim->currentState(), "rolling");
    EXPECT_EQ(ctrl->PlayingIndex(), 1);
    EXPECT_FLOAT_EQ(glow->alpha, 0.f);
    ASSERT_TRUE(s.RunToIdle());
    EXPECT_EQ(anim->currentState(), "idle");
  }
}

TEST_F(SpinCycleTest, LandingAnnouncesItsScattersAndBonusSymbolsOncePerCell) {
  GameSession& s = Start(Returning());
  ASSERT_TRUE(s.RunToIdle());
  SlotBoard& b = s.game()->Logic()->generator.board();
  QuietBoard(b);
  b.Set(0, 1, Symbol::Scatter, nullptr);
  b.Set(3, 3, Symbol::Scatter, nullptr);
  b.Set(4, 0, Symbol::Bonus, nullptr);
  Counter scatters(s, EventName::EV_REEL_EGG_SHOWUP), bonus(s, EventName::EV_REEL_FIREBALL_SHOWUP),
      stops(s, EventName::EV_ROLLING_SPEEDUP_STOP);
  s.Tap(s.Path("btnSpin"));
  for (int i = 0; i < 60 * 10 && stops.count == 0; ++i) s.Advance(GameSession::kFrame);
  EXPECT_EQ(scatters.count, 2) << "one per landed scatter cell";
  EXPECT_EQ(bonus.count, 1);
  Symbol* scatter = s.game()->GetSymbol(0, 1);
  ASSERT_NE(scatter, nullptr);
  EXPECT_EQ(scatter->GetData()->type, Symbol::Scatter);
  ASSERT_TRUE(s.RunToIdle());
  EXPECT_FALSE(s.game()->isFreeSpin) << "two scatters start nothing";
}

TEST_F(SpinCycleTest, ScattersDuringFreeSpinsDoNotRetriggerAndTheRibbonNamesTheModel) {
  GameSession& s = Start(Returning());
  ASSERT_TRUE(s.RunToIdle());
  engine::Node* freeRibbon = s.world.FindNode("FreeSpinsRibbon");
  ASSERT_NE(freeRibbon, nullptr);
  EXPECT_FALSE(freeRibbon->activeSelf());
  auto scatterBoard = [&] {
    SlotBoard& b = s.game()->Logic()->generator.board();
    QuietBoard(b);
    b.Set(0, 0, Symbol::Scatter, nullptr);
    b.Set(2, 4, Symbol::Scatter, nullptr);
    b.Set(4, 1, Symbol::Scatter, nullptr);
  };
  scatterBoard();
  s.Tap(s.Path("btnSpin"));
  int sequences = 0, freeSpins = 0, mostLeft = 0;
  bool ribbonShown = false, wasFree = false, freeMusic = false;
  EventMgr::ins()->registEvent(EventName::EV_CLICK_SPIN, s.game(), [&](const std::any&) {
    if (s.game()->isFreeSpin) ++freeSpins;
  });
  for (int i = 0; i < 5000 && !(freeSpins > 0 && !s.game()->isFreeSpin); ++i) {
    // Every free spin lands three scatters again.
    if (s.game()->PlayingModel == PlayingModelType::Free && !s.game()->IsSpining) {
      scatterBoard();
      ribbonShown |= freeRibbon->activeInHierarchy();
      if (AudioHelper* a = AudioHelper::Instance(); a && a->BGMAudioSource)
        freeMusic |= a->BGMAudioSource->clip == a->GetClip(FrameConstants::SoundName::FREE_BG);
    }
    mostLeft = std::max(mostLeft, s.game()->freeSpinCounter);
    if (s.game()->isFreeSpin && !wasFree) ++sequences;
    wasFree = s.game()->isFreeSpin;
    if (!s.Dialogs().empty()) {
      s.Advance(0.6);
      s.CloseOneDialog();
      continue;
    }
    s.PickBonusEgg();
    s.Advance(0.1);
  }
  ASSERT_TRUE(s.RunToIdle());
  EXPECT_EQ(sequences, 1) << "one sequence";
  const int three = PaylineEvaluator::GetFreeCount(ConfigMgr::Current(), 3);
  const int offer = ConstLookup::Int(ConstSettings::free_spin_extre);
  EXPECT_EQ(freeSpins, three + offer) << "three scatters' spins, the offer's, none from the scatters they land";
  EXPECT_LE(mostLeft, three);
  EXPECT_TRUE(ribbonShown) << "the free-spins ribbon shows during the sequence";
  EXPECT_FALSE(freeRibbon->activeSelf()) << "and hides after it";
  EXPECT_TRUE(freeMusic) << "the free-spin music plays during the sequence";
  AudioHelper* audio = AudioHelper::Instance();
  ASSERT_TRUE(audio && audio->BGMAudioSource);
  EXPECT_EQ(audio->BGMAudioSource->clip, audio->GetClip(FrameConstants::SoundName::GAME_MUSIC)) << "and the game's after";
}

TEST_F(SpinCycleTest, SkillOffersAlternateBetweenSpinsFromTheFifthOn) {
  GameSession& s = Start(Returning(0));
  ASSERT_TRUE(s.RunToIdle());
  std::vector<std::string> offers;
  auto spin = [&] {
    s.Advance(16);  // more than the A/B "skill" spintimes (15 s) between spins
    ASSERT_TRUE(s.Tap(s.Path("btnSpin")).value("ok", false));
    for (int i = 0; i < 200; ++i) {
      if (!s.Dialogs().empty()) {
        const std::string path = s.Dialogs().back()->DialogPath();
        if (path == UIDialogADMoreEggSkill::Path || path == UIDialogADMoreEggSpreadsSkill::Path) {
          offers.push_back(path);
          s.Advance(1);  // it pops in
          ASSERT_TRUE(s.TapInDialog("Btn_Close")) << "declined";
          s.Advance(1);
        } else {
          s.Advance(0.6);
          s.CloseOneDialog();
        }
        continue;
      }
      if (s.PickBonusEgg()) continue;
      if (s.game()->IsIdle()) {
        s.Advance(0.5);  // the prompt check runs 0.3 s after the settlement
        if (s.Dialogs().empty()) return;
        continue;
      }
      s.Advance(0.25);
    }
  };
  for (int i = 0; i < 4; ++i) spin();
  EXPECT_TRUE(offers.empty()) << "nothing before the fifth paid spin";
  for (int i = 0; i < 8; ++i) spin();
  ASSERT_GE(offers.size(), 3u);
  EXPECT_EQ(offers[0], UIDialogADMoreEggSpreadsSkill::Path) << "the split-egg offer comes first";
  for (size_t i = 1; i < offers.size(); ++i) EXPECT_NE(offers[i], offers[i - 1]) << "offer " << i << " alternates";
}

TEST_F(SpinCycleTest, TheRatingPromptOpensOnceAfterTheFirstBonusGame) {
  Prefs p = Returning();
  p["EnterBingoTimes"] = 1;  // the first bonus game has been played
  GameSession& s = Start(p);
  s.Advance(1);
  ASSERT_FALSE(s.Dialogs().empty());
  EXPECT_EQ(s.Dialogs().back()->DialogPath(), UIDialogAppScore::Path);
  EXPECT_EQ(s.prefs().GetInt("AppScoreIsOpened"), 1) << "saved before it shows";
  ASSERT_TRUE(s.TapInDialog("Btn_Close"));
  ASSERT_TRUE(s.RunToIdle());
  GameSession& again = Start(s.Snapshot());
  again.Advance(1);
  EXPECT_TRUE(again.Dialogs().empty()) << "once per installation";
}

TEST_F(SpinCycleTest, MoneyMilestonesReportEachStepOnceAndAFallToo) {
  GameSession& s = Start(Returning());
  ASSERT_TRUE(s.RunToIdle());
  const double full = ConstLookup::Float("max_money_value");
  auto reported = [&] {
    std::vector<std::string> out;
    std::ifstream in(dir / ("events" + std::to_string(starts) + ".jsonl"));
    std::string line;
    while (std::getline(in, line))
      if (line.find("\"money_number\"") != std::string::npos)
        out.push_back(nlohmann::json::parse(line)["params"]["number"].get<std::string>());
    return out;
  };
  for (double share : {0.09, 0.10, 0.15, 1.0, 0.55}) {
    s.bag()->SetMoney(full * share + 0.001);
    s.Advance(0.1);
  }
  EXPECT_EQ(reported(), (std::vector<std::string>{"1", "100", "5"}))
      << "step 1 once at 10 %, nothing within 10-19 %, 100 at the top, 5 after the fall";
}

// Every control of the bet and auto-spin row answers its tap with the click.
TEST_F(SpinCycleTest, TheBetAutoAndRulesControlsAnswerWithTheClick) {
  GameSession& s = Start(Returning());
  ASSERT_TRUE(s.RunToIdle());
  AudioHelper* audio = AudioHelper::Instance();
  ASSERT_NE(audio, nullptr);
  const std::string click = audio->GetClip(FrameConstants::SoundName::BUTTON);
  ASSERT_FALSE(click.empty());
  auto clicking = [&] {
    int n = 0;
    for (engine::AudioSource* src : audio->EffectSources())
      if (src->clip == click && src->isPlaying()) ++n;
    return n;
  };
  for (const char* control : {"Btn_BetPlus", "Btn_BetMinus", "Btn_MaxBet", "Btn_Auto", "Btn_Rule"}) {
    s.Advance(1);  // the last click has ended
    ASSERT_EQ(clicking(), 0) << control;
    ASSERT_TRUE(s.Tap(s.Path(control)).value("ok", false)) << control;
    EXPECT_GE(clicking(), 1) << control;
    while (!s.Dialogs().empty()) {
      s.Advance(0.6);
      s.CloseOneDialog();
      s.Advance(0.6);
    }
    if (s.game()->autoSpinList && s.game()->autoSpinList->activeSelf()) s.game()->ShowAutoSpinList(false);
  }
}

}  // namespace
