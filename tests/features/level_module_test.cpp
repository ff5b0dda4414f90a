// Experience and levels from the real start: paid spins fill the bar, an
// ordinary level pays its gold with the banner, every fifth level opens the
// big-level dialog at the end of the spin, and damaged saved values read as
// sound ones.
#include <cmath>

#include "celebration/level_drop_down.h"
#include "core/fbehaviour.h"
#include "core/save_system.h"
#include "economy/ui_dialog_big_level.h"
#include "engine/log.h"
#include "features/experience_control.h"
#include "features/level_module.h"
#include "slot/game_fixture.h"

namespace {

using Prefs = std::unordered_map<std::string, engine::PreferencesStore::Value>;

// A returning player (no newcomer gift) with plenty of gold.
Prefs Returning(int level, double exp) {
  return {{"IsFirstEnterGame", 0}, {"item:1", 5000000.0}, {"Level", level}, {"experience", exp}};
}

double LedgerSum(engine::PreferencesStore& p, int item, const std::string& source) {
  double sum = 0;
  for (const auto& e : p.Ledger())
    if (e.item == item && e.source == source) sum += e.delta;
  return sum;
}

class LevelTest : public SlotGameTest {
 protected:
  LevelModule* levels() { return LevelModule::instance(); }
  // Taps spin and runs the spin to idle, closing every dialog but the big
  // level one (returned open when it shows).
  bool SpinOnce(GameSession& s) {
    auto tap = s.Tap(s.Path("btnSpin"));
    if (!tap.value("ok", false)) return false;
    // Up to 4 minutes of game time: the spin may start free spins.
    for (double t = 0; t < 240; t += 0.25) {
      auto open = s.Dialogs();
      if (!open.empty()) {
        if (open.back()->DialogPath() == UIDialogBigLevel::Path) return true;
        s.Advance(0.6);
        s.CloseOneDialog();
        continue;
      }
      if (s.PickBonusEgg()) {  // a bonus game met on the way is played out
        s.Advance(0.1);
        continue;
      }
      if (s.game()->IsIdle()) return true;
      s.Advance(0.25);
    }
    return false;
  }
};

TEST_F(LevelTest, TablesAreRunningSumsAndPaidSpinsLevelUpWithTheBanner) {
  GameSession& s = Start(Returning(1, 0));
  LevelModule* lm = levels();
  ASSERT_NE(lm, nullptr);
  ASSERT_EQ(lm->LevelNeedExpMap.size(), 100u);
  for (int k = 2; k <= 100; ++k) {
    EXPECT_GT(lm->LevelNeedExpMap[k], lm->LevelNeedExpMap[k - 1]) << k;
    EXPECT_GT(lm->LevelRewardGoldMap[k], lm->LevelRewardGoldMap[k - 1]) << k;
  }
  EXPECT_EQ(lm->NeedOf(250), lm->NeedOf(100)) << "beyond the table the last requirement holds";
  s.prefs().SetKeepLedger(true);

  const float need = lm->NeedOf(1);
  const int spins = static_cast<int>(std::ceil(need / 10));
  for (int i = 0; i < spins - 1; ++i) {
    ASSERT_TRUE(SpinOnce(s));
    EXPECT_EQ(s.prefs().GetInt("Level"), 1);
  }
  EXPECT_FLOAT_EQ(s.prefs().GetFloat("experience"), 10.f * static_cast<float>(spins - 1));
  ASSERT_TRUE(SpinOnce(s));
  EXPECT_EQ(s.prefs().GetInt("Level"), 2);
  EXPECT_FLOAT_EQ(s.prefs().GetFloat("experience"), std::fmod(10.f * static_cast<float>(spins), need));
  EXPECT_EQ(LedgerSum(s.prefs(), 1, "level"), std::trunc(lm->GoldOf(2))) << "the level's gold, once";
  // The banner showed the new level and went back up; the bar shows level 2.
  EXPECT_EQ(s.Text(s.Path("LevelDropDown") + "/TextLevel"), "2");
  s.Advance(6);
  EXPECT_FALSE(LevelDropDown::instance()->IsShowing());
  EXPECT_EQ(s.Text(s.Path("LevelText")), "2");
}

TEST_F(LevelTest, EveryFifthLevelOpensTheBigLevelDialogWhoseCollectPaysBoth) {
  GameSession& s = Start(Returning(4, 0));
  LevelModule* lm = levels();
  FBehaviour::Save()->Save("experience", lm->NeedOf(4) - 1);
  s.prefs().SetKeepLedger(true);
  ASSERT_TRUE(SpinOnce(s));
  EXPECT_EQ(s.prefs().GetInt("Level"), 5);
  EXPECT_EQ(LedgerSum(s.prefs(), 1, "level"), 0) << "no gold at once on a big level";
  ASSERT_FALSE(s.Dialogs().empty());
  EXPECT_EQ(s.Dialogs().back()->DialogPath(), UIDialogBigLevel::Path);
  EXPECT_TRUE(s.game()->mBigLevelIsShow);
  ASSERT_TRUE(s.TapInDialog("Btn_Collect"));  // shown after 2 s
  EXPECT_TRUE(s.RunToIdle());
  EXPECT_EQ(LedgerSum(s.prefs(), 1, "level"), std::trunc(lm->GoldOf(5)));
  EXPECT_GT(LedgerSum(s.prefs(), 2, "level"), 0);
  EXPECT_FALSE(s.game()->mBigLevelIsShow);
  EXPECT_FALSE(lm->mBigLevelIsShow);
}

TEST_F(LevelTest, TheBigLevelClaimedWithTheAdPaysBothTimesTheStripsMultiplier) {
  GameSession& s = Start(Returning(4, 0));
  LevelModule* lm = levels();
  FBehaviour::Save()->Save("experience", lm->NeedOf(4) - 1);
  s.prefs().SetKeepLedger(true);
  ASSERT_TRUE(SpinOnce(s));
  ASSERT_FALSE(s.Dialogs().empty());
  auto* d = dynamic_cast<UIDialogBigLevel*>(s.Dialogs().back());
  ASSERT_NE(d, nullptr);
  const float money = d->mData.rewardMoney;
  s.Advance(0.6);
  ASSERT_TRUE(s.TapInDialog("Btn_ADWatch"));
  EXPECT_TRUE(s.RunToIdle());
  EXPECT_GE(d->mul, 1.0);
  EXPECT_EQ(LedgerSum(s.prefs(), 1, "level"), std::trunc(lm->GoldOf(5) * d->mul)) << "x" << d->mul;
  EXPECT_NEAR(LedgerSum(s.prefs(), 2, "level"), money * d->mul, 0.01);
  EXPECT_EQ(s.prefs().GetInt("BigLevelDue"), 0);
}

// In review mode every fifth level pays like any other: at once, with the
// banner, and no big-level dialog.
TEST_F(LevelTest, InReviewModeAFifthLevelPaysAtOnceWithTheBanner) {
  session = std::make_unique<GameSession>(dir / "review.jsonl", Returning(4, 0),
                                          R"({"ready_after":0.5,"preload":{"after":0.2},"audit_status":0,"attribution":{"after":1,"result":"fail"}})");
  GameSession& s = *session;
  ASSERT_EQ(s.prefs().GetInt("isAudit", -1), 0) << "review mode";
  FBehaviour::Save()->Save("experience", levels()->NeedOf(4) - 1);
  s.prefs().SetKeepLedger(true);
  ASSERT_TRUE(SpinOnce(s));
  EXPECT_EQ(s.prefs().GetInt("Level"), 5);
  EXPECT_EQ(LedgerSum(s.prefs(), 1, "level"), std::trunc(levels()->GoldOf(5)));
  EXPECT_TRUE(s.Dialogs().empty() || s.Dialogs().back()->DialogPath() != UIDialogBigLevel::Path);
  EXPECT_FALSE(s.game()->mBigLevelIsShow);
  EXPECT_EQ(s.prefs().GetInt("BigLevelDue"), 0);
}

// A big level owed from a run in the normal mode and paid in review mode is
// paid as review mode pays levels: its gold, with the banner, no dialog.
TEST_F(LevelTest, ABigLevelOwedIntoReviewModePaysItsGoldWithoutTheDialog) {
  Prefs p = Returning(5, 0);
  p["BigLevelDue"] = 5;
  p["isAudit"] = 1;
  session = std::make_unique<GameSession>(dir / "review.jsonl", p,
                                          R"({"ready_after":0.5,"preload":{"after":0.2},"audit_status":0,"attribution":{"after":1,"result":"fail"}})");
  GameSession& s = *session;
  ASSERT_EQ(s.prefs().GetInt("isAudit", -1), 0) << "review mode";
  s.prefs().SetKeepLedger(true);
  ASSERT_TRUE(SpinOnce(s));
  EXPECT_TRUE(s.Dialogs().empty() || s.Dialogs().back()->DialogPath() != UIDialogBigLevel::Path);
  EXPECT_EQ(LedgerSum(s.prefs(), 1, "level"), std::trunc(levels()->GoldOf(5)));
  EXPECT_EQ(LedgerSum(s.prefs(), 2, "level"), 0);
  EXPECT_EQ(s.prefs().GetInt("BigLevelDue"), 0);
  EXPECT_FALSE(s.game()->mBigLevelIsShow);
}

TEST_F(LevelTest, TheBigLevelCloseButtonForfeitsTheRewardAndClearsTheFlag) {
  GameSession& s = Start(Returning(9, 0));
  FBehaviour::Save()->Save("experience", levels()->NeedOf(9) - 1);
  s.prefs().SetKeepLedger(true);
  ASSERT_TRUE(SpinOnce(s));
  ASSERT_FALSE(s.Dialogs().empty());
  ASSERT_TRUE(s.TapInDialog("Btn_Close"));
  EXPECT_TRUE(s.RunToIdle());
  EXPECT_EQ(LedgerSum(s.prefs(), 1, "level"), 0);
  EXPECT_EQ(LedgerSum(s.prefs(), 2, "level"), 0);
  EXPECT_FALSE(s.game()->mBigLevelIsShow);
  EXPECT_EQ(s.prefs().GetInt("Level"), 10);
}

// The big-level reward is owed from the level-up on: killed at any moment of
// that spin or of its dialog, a restart either has it paid (once) or shows
// the dialog again at the end of the next spin.
TEST_F(LevelTest, ABigLevelRewardSurvivesAKillAtEveryStage) {
  GameSession& s = Start(Returning(4, 0));
  FBehaviour::Save()->Save("experience", levels()->NeedOf(4) - 1);
  s.prefs().SetKeepLedger(true);
  struct Kill {
    Prefs prefs;
    bool paid;
    int frame;
  };
  std::vector<Kill> kills;
  auto record = [&](int frame) {
    kills.push_back({s.Snapshot(), LedgerSum(s.prefs(), 1, "level") > 0, frame});
    const auto& p = kills.back().prefs;
    const int level = std::get<int>(p.at("Level"));
    const int due = p.count("BigLevelDue") ? std::get<int>(p.at("BigLevelDue")) : 0;
    EXPECT_EQ(due, level == 5 && !kills.back().paid ? 5 : 0) << "frame " << frame << ": owed until paid";
  };
  ASSERT_TRUE(s.Tap(s.Path("btnSpin")).value("ok", false));
  int frame = 0;
  bool collected = false;
  for (; frame < 60 * 60 && !(collected && s.game()->IsIdle()); ++frame) {
    s.Advance(GameSession::kFrame);
    record(frame);
    auto open = s.Dialogs();
    if (open.empty() || collected) continue;
    if (open.back()->DialogPath() != UIDialogBigLevel::Path) {
      s.Advance(0.6);
      s.CloseOneDialog();
    } else if (engine::Node* b = open.back()->node()->Find("Btn_Collect"); b && b->activeInHierarchy()) {
      collected = s.Tap(b->Path()).value("ok", false);
    }
  }
  ASSERT_TRUE(collected);
  ASSERT_TRUE(kills.back().paid);
  const double paidGold = std::trunc(levels()->GoldOf(5));
  for (size_t i = 0; i < kills.size(); ++i) {
    const bool edge = (i + 1 < kills.size() && kills[i].paid != kills[i + 1].paid) ||
                      (i > 0 && kills[i].paid != kills[i - 1].paid);
    if (!edge && i % 40) continue;
    GameSession& again = Start(kills[i].prefs);
    again.prefs().SetKeepLedger(true);
    const int level = again.prefs().GetInt("Level");
    ASSERT_TRUE(again.RunToIdle());
    bool shown = false;
    if (level == 5 && !kills[i].paid) {
      // Owed: the next spin ends with the dialog, whose collect pays it.
      ASSERT_TRUE(SpinOnce(again));
      ASSERT_FALSE(again.Dialogs().empty()) << "frame " << kills[i].frame;
      shown = again.Dialogs().back()->DialogPath() == UIDialogBigLevel::Path;
      EXPECT_TRUE(shown) << "frame " << kills[i].frame;
      ASSERT_TRUE(again.TapInDialog("Btn_Collect"));
      ASSERT_TRUE(again.RunToIdle());
      EXPECT_EQ(LedgerSum(again.prefs(), 1, "level"), paidGold) << "paid once, after the restart";
    } else {
      ASSERT_TRUE(SpinOnce(again));
      EXPECT_TRUE(again.Dialogs().empty() ||
                  again.Dialogs().back()->DialogPath() != UIDialogBigLevel::Path)
          << "nothing owed, nothing shown again: frame " << kills[i].frame;
      EXPECT_EQ(LedgerSum(again.prefs(), 1, "level"), 0) << "frame " << kills[i].frame;
    }
    EXPECT_EQ(again.prefs().GetInt("BigLevelDue"), 0);
  }
}

TEST_F(LevelTest, DamagedSavedLevelAndExperienceReadAsSoundValues) {
  engine::LogCapture log;
  GameSession& s = Start(Returning(-3, -50));
  EXPECT_EQ(levels()->Level(), 1);
  EXPECT_TRUE(log.Contains("is not a level"));
  EXPECT_EQ(levels()->Exp(), 0);
  EXPECT_TRUE(log.Contains("is not an amount"));
  ASSERT_TRUE(SpinOnce(s));
  EXPECT_EQ(s.prefs().GetInt("Level"), 1);
  EXPECT_FLOAT_EQ(s.prefs().GetFloat("experience"), 10);
  // Texts and the wrong kind of number where a level or an amount belongs.
  struct Case {
    engine::PreferencesStore::Value level, exp;
    int readLevel;
    float readExp;
  };
  const Case cases[] = {{std::string("7"), std::string("12.5"), 7, 12.5f},
                        {std::string("abc"), std::string("lots"), 1, 0},
                        {3.6, 4, 4, 4},
                        {2000000000, 1e30, LevelModule::kMaxLevel, 1e30f}};
  for (const Case& c : cases) {
    Prefs p = Returning(1, 0);
    p["Level"] = c.level;
    p["experience"] = c.exp;
    engine::LogCapture caseLog;
    GameSession& g = Start(p);
    EXPECT_EQ(levels()->Level(), c.readLevel);
    EXPECT_FLOAT_EQ(levels()->Exp(), c.readExp);
    EXPECT_TRUE(caseLog.Contains("Saved \"Level\"")) << c.readLevel;
    ASSERT_TRUE(SpinOnce(g));
    EXPECT_GE(g.prefs().GetInt("Level"), c.readLevel) << "written back as a whole number";
    EXPECT_GE(g.prefs().GetFloat("experience", -1), 0.f);
  }
}

}  // namespace
