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
    for (double t = 0; t < 60; t += 0.25) {
      auto open = s.Dialogs();
      if (!open.empty()) {
        if (open.back()->DialogPath() == UIDialogBigLevel::Path) return true;
        s.Advance(0.6);
        s.CloseOneDialog();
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
}

}  // namespace
