// The tutorial from a fresh install: the finger and dimmer guide the first
// spin (nothing else can be pressed), then the split-egg button after the
// first spin and the more-egg button after the fourth; a restart resumes at
// the saved step.
#include "dialogs/ui_presenter.h"
#include "features/skill_modules.h"
#include "features/ui_dialog_ad_skill.h"
#include "slot/game_fixture.h"
#include "tutorial/guide.h"

namespace {

using Prefs = std::unordered_map<std::string, engine::PreferencesStore::Value>;

class GuideTest : public SlotGameTest {
 protected:
  // A fresh install: the newcomer gift, collected.
  GameSession& Fresh(Prefs p = {{"GuideStep", 0}}) {
    GameSession& s = Start(std::move(p));
    for (int i = 0; i < 20 && s.Dialogs().empty(); ++i) s.Advance(0.25);
    if (!s.Dialogs().empty()) {
      s.Advance(0.6);
      s.CloseOneDialog();
    }
    s.Advance(2);
    return s;
  }
  bool Reaches(GameSession& s, const std::string& name) {
    return s.Tap(s.Path(name)).value("ok", false);
  }
  void SettleSpin(GameSession& s) { EXPECT_TRUE(s.RunToIdle()); }
  int FingersOn(engine::Node* n) {
    int c = 0;
    for (size_t i = 0; i < n->childCount(); ++i)
      if (n->child(i)->name() == "GuideFinger" && !n->child(i)->destroyRequested()) ++c;
    return c;
  }
};

TEST_F(GuideTest, TheFirstSpinIsCompulsoryAndTheSplitEggStepFollows) {
  GameSession& s = Fresh();
  Guide* g = Guide::instance();
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(g->IsDimmed());
  EXPECT_TRUE(s.world.FindNode("finger")->activeSelf());
  EXPECT_FALSE(Reaches(s, "Btn_BetPlus")) << "the dimmer takes every other touch";
  EXPECT_FALSE(Reaches(s, "Btn_Setting"));
  ASSERT_TRUE(Reaches(s, "btnSpin"));
  EXPECT_EQ(s.prefs().GetInt("GuideStep"), 2);
  EXPECT_EQ(s.prefs().GetInt("HasDoneTotalStep"), 1);
  EXPECT_FALSE(g->IsDimmed());
  SettleSpin(s);
  // After the first spin: the split-egg button, free, behind the dimmer.
  EXPECT_TRUE(g->IsDimmed());
  engine::Node* split = s.world.FindNode("SkillSplitEgg")->Find("btn");
  EXPECT_EQ(FingersOn(split), 1);
  EXPECT_FALSE(Reaches(s, "btnSpin"));
  ASSERT_TRUE(s.Tap(split->Path()).value("ok", false));
  EXPECT_FALSE(g->IsDimmed());
  s.Advance(1);
  ASSERT_FALSE(s.Dialogs().empty());
  EXPECT_EQ(s.Dialogs().back()->DialogPath(), UIDialogADMoreEggSpreadsSkill::Path);
  ASSERT_TRUE(s.TapInDialog("Btn_ADWatch"));
  s.Advance(1);
  EXPECT_TRUE(SkillSplitEggModule::instance()->IsActive());
  // Spins 2..4: the more-egg step after the fourth.
  for (int i = 0; i < 3; ++i) {
    auto tap = s.Tap(s.Path("btnSpin"));
    ASSERT_TRUE(tap.value("ok", false)) << i << tap.dump();
    SettleSpin(s);
  }
  EXPECT_TRUE(g->IsDimmed());
  EXPECT_EQ(FingersOn(s.world.FindNode("SkillMoreEgg")->Find("btn")), 1);
}

TEST_F(GuideTest, QuittingMidTutorialResumesAtTheSameStep) {
  GameSession& s = Fresh();
  ASSERT_TRUE(Guide::instance()->IsDimmed());
  // Quit before pressing spin: the spin step shows again at the next start.
  Prefs saved = s.Snapshot();
  GameSession& again = Start(saved);
  again.Advance(2);
  ASSERT_NE(Guide::instance(), nullptr);
  EXPECT_TRUE(Guide::instance()->IsDimmed());
  EXPECT_FALSE(Reaches(again, "Btn_BetPlus"));
  ASSERT_TRUE(Reaches(again, "btnSpin"));
  SettleSpin(again);
  // Quit at the split-egg step: it shows again, once, at the next start.
  Prefs later = again.Snapshot();
  GameSession& third = Start(later);
  third.Advance(2);
  ASSERT_NE(Guide::instance(), nullptr);
  EXPECT_TRUE(Guide::instance()->IsDimmed());
  engine::Node* split = third.world.FindNode("SkillSplitEgg")->Find("btn");
  EXPECT_EQ(FingersOn(split), 1);
  Guide::instance()->OnGuideEggSplit();
  EXPECT_EQ(FingersOn(split), 1) << "a button never gets two fingers";
}

TEST_F(GuideTest, APlayerPastTheTutorialSeesNoOverlay) {
  GameSession& s = Start({{"IsFirstEnterGame", 0}, {"GuideStep", 4}, {"TotalSpinNum", 1}});
  s.Advance(2);
  EXPECT_EQ(Guide::instance(), nullptr);
  EXPECT_TRUE(Reaches(s, "Btn_BetPlus"));
}

}  // namespace
