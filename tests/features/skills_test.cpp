// The skills from the real start: the offers (free during the first spins, an
// ad later, granted even when the ad fails), more eggs for three settlements,
// five split charges held by the billboard, and the XP rush that doubles
// experience and survives a restart on the wall clock.
#include "engine/clock.h"
#include "features/bingo_billboard_module.h"
#include "features/level_module.h"
#include "features/skill_modules.h"
#include "features/ui_btn_xp_skill.h"
#include "features/ui_dialog_ad_skill.h"
#include "slot/game_fixture.h"

namespace {

using Prefs = std::unordered_map<std::string, engine::PreferencesStore::Value>;

Prefs Player(int spins) {
  return {{"IsFirstEnterGame", 0}, {"item:1", 5000000.0}, {"TotalSpinNum", spins}, {"GuideStep", 3},
          {"Level", 50}, {"experience", 0.0}};
}

class SkillsTest : public SlotGameTest {
 protected:
  std::string Open(GameSession& s) {
    auto d = s.Dialogs();
    return d.empty() ? "" : d.back()->DialogPath();
  }
  bool CloseVisible(GameSession& s) {
    engine::Node* c = s.Dialogs().back()->node()->Find("Btn_Close");
    return c && c->activeInHierarchy();
  }
  bool Spin(GameSession& s) {
    if (!s.Tap(s.Path("btnSpin")).value("ok", false)) return false;
    return s.RunToIdle();
  }
};

TEST_F(SkillsTest, TheSplitOfferIsFreeEarlyAndGivesFiveBillboardCharges) {
  GameSession& s = Start(Player(1));
  ASSERT_TRUE(s.Tap(s.Path("SkillSplitEgg") + "/btn").value("ok", false));
  s.Advance(1);
  ASSERT_EQ(Open(s), UIDialogADMoreEggSpreadsSkill::Path);
  EXPECT_FALSE(CloseVisible(s)) << "free during the first two spins: no way to decline";
  ASSERT_TRUE(s.TapInDialog("Btn_ADWatch"));
  s.Advance(1);
  EXPECT_TRUE(s.Dialogs().empty());
  EXPECT_TRUE(SkillSplitEggModule::instance()->IsActive());
  EXPECT_TRUE(s.game()->Skill_2_activated);
  EXPECT_EQ(BingoBillboardModule::instance()->SkillSpiltRemainTime(), 5);
  EXPECT_EQ(s.Text(s.Path("SkillSplitEgg") + "/skillTimes"), "5/5");
  // Offering an active skill does nothing.
  ASSERT_TRUE(s.Tap(s.Path("SkillSplitEgg") + "/btn").value("ok", false));
  s.Advance(1);
  EXPECT_TRUE(s.Dialogs().empty());
}

TEST_F(SkillsTest, MoreEggsLastThreeSettlementsAndAFailedAdStillGrants) {
  GameSession s(dir / "events-nofill.jsonl", Player(10),
                R"({"ready_after":0.5,"preload":{"after":0.2},"reward_ad":{"fill":false}})");
  s.RunToIdle();
  ASSERT_TRUE(s.Tap(s.Path("SkillMoreEgg") + "/btn").value("ok", false));
  s.Advance(1);
  ASSERT_EQ(Open(s), UIDialogADMoreEggSkill::Path);
  ASSERT_TRUE(s.TapInDialog("Btn_ADWatch"));
  for (int i = 0; i < 40 && !s.Dialogs().empty(); ++i) s.Advance(0.5);
  EXPECT_TRUE(s.Dialogs().empty()) << "the ad had no fill, the skill is granted all the same";
  auto* more = SkillMoreEggModule::instance();
  ASSERT_TRUE(more->IsActive());
  EXPECT_TRUE(s.game()->Skill_1_activated);
  EXPECT_EQ(s.Text(s.Path("SkillMoreEgg") + "/skillTimes"), "3/3");
  ASSERT_TRUE(Spin(s));
  EXPECT_EQ(s.Text(s.Path("SkillMoreEgg") + "/skillTimes"), "2/3");
  ASSERT_TRUE(Spin(s));
  EXPECT_TRUE(more->IsActive());
  ASSERT_TRUE(Spin(s));
  EXPECT_FALSE(more->IsActive());
  EXPECT_FALSE(s.game()->Skill_1_activated);
}

TEST_F(SkillsTest, TheXpRushDoublesExperienceAndResumesAfterARestart) {
  GameSession& s = Start(Player(10));
  auto* xp = UIBtnXPSkill::instance();
  ASSERT_NE(xp, nullptr);
  const int duration = xp->Duration;
  ASSERT_GT(duration, 60);
  auto tap = s.Tap(s.Path("Btn_Skill"));
  ASSERT_TRUE(tap.value("ok", false)) << tap.dump();
  s.Advance(1);
  ASSERT_EQ(Open(s), UIDialogADXPSkill::Path);
  ASSERT_TRUE(s.TapInDialog("Btn_ADWatch"));
  for (int i = 0; i < 40 && !xp->IsSkillActive(); ++i) s.Advance(0.5);
  ASSERT_TRUE(xp->IsSkillActive());
  const float before = s.prefs().GetFloat("experience");
  ASSERT_TRUE(Spin(s));
  EXPECT_FLOAT_EQ(s.prefs().GetFloat("experience"), before + 20);
  // The button was idle before the tap: its countdown shows and ticks.
  const std::string shown = s.Text(s.Path("TextSkill"));
  EXPECT_EQ(shown.rfind("x2 ", 0), 0u) << shown;
  s.Advance(2);
  EXPECT_NE(s.Text(s.Path("TextSkill")), shown);

  // Restart a minute into the rush: it goes on with what is left.
  auto saved = s.Snapshot();
  saved["SkillXPTime"] = std::to_string(engine::FakeClock().UnixSeconds() - 60);
  GameSession& again = Start(saved);
  auto* xp2 = UIBtnXPSkill::instance();
  EXPECT_TRUE(xp2->IsSkillActive());
  EXPECT_NEAR(static_cast<double>(xp2->Remaining()), duration - 60, 40) << "loading took some game time";
  again.Advance(duration);
  EXPECT_FALSE(xp2->IsSkillActive());
  EXPECT_TRUE(again.world.FindNode("Btn_Skill")->activeSelf());
}

TEST_F(SkillsTest, AClockSetBackBeforeTheRushStartNeverMakesItLastLonger) {
  // A start saved far after this clock's time (the clock was set back).
  engine::FakeClock probe;
  Prefs p = Player(10);
  p["SkillXPTime"] = std::to_string(probe.UnixSeconds() + 100000);
  GameSession& again = Start(p);
  auto* xp = UIBtnXPSkill::instance();
  EXPECT_TRUE(xp->IsSkillActive());
  EXPECT_LE(xp->Remaining(), xp->Duration);
  again.Advance(xp->Duration + 1);
  EXPECT_FALSE(xp->IsSkillActive());
}

}  // namespace
