// The cash-out steps moved by play: the real start from the loading scene
// with the simulated SDK, paid spins for step 1 and watched rewarded ads for
// step 2, as a player gets there.
#include "slot/game_fixture.h"

namespace {

class CashOutPlay : public SlotGameTest {
 protected:
  CashOutPlay() { devControls = true; }  // the test rewarded-ad button
  nlohmann::json Record() {
    return nlohmann::json::parse(session->prefs().GetString("CashOutDatas_1"))["Platform_0"][0];
  }
  void OpenAndPress(GameSession& s) {
    ASSERT_TRUE(s.Tap(s.Path("CashOutEntry") + "/Button/Mask")["ok"].get<bool>());
    s.Advance(0.5);
    ASSERT_FALSE(s.Dialogs().empty());
    ASSERT_EQ(s.Dialogs().back()->DialogPath(), "DialogRedDeem/DialogCashOut");
    std::string press = s.Dialogs().back()->node()->Find("Card_0")->Find("BtnCashout")->Path();
    ASSERT_TRUE(s.Tap(press)["ok"].get<bool>()) << "the offer is not ready";
    s.Tap(s.Dialogs().back()->node()->Find("Btn_Close")->Path());
    s.Advance(0.5);
  }
};

TEST_F(CashOutPlay, SpinsAndWatchedAdsMoveTheOfferThroughItsSteps) {
  GameSession& s = Start({{"IsFirstEnterGame", 0}, {"PersonAccount", std::string("acct")}});
  ASSERT_TRUE(s.RunToIdle());
  s.bag()->AddGold(1000000);
  s.bag()->AddMoney(300);
  OpenAndPress(s);
  EXPECT_EQ(Record()["ScheduleStep"], 1);
  const int need = Record()["NeedSpinTime"];
  EXPECT_EQ(need, 1 + 5);  // no spin played yet: counted from 1

  // Paid spins through the spin button until the count is reached.
  for (int i = 0; i < 8 && s.prefs().GetInt("TotalSpinNum") < need; ++i) {
    ASSERT_TRUE(s.Tap(s.Path("btnSpin"))["ok"].get<bool>());
    ASSERT_TRUE(s.RunToIdle());
  }
  EXPECT_GE(s.prefs().GetInt("TotalSpinNum"), need);
  OpenAndPress(s);
  EXPECT_EQ(Record()["ScheduleStep"], 2);
  const int needAds = Record()["NeedWatchAdTime"];
  EXPECT_EQ(needAds, s.prefs().GetInt("AdRewardPlayTimes") + 20);

  // Rewarded ads through the simulated SDK until the count is reached; the
  // main button's finger points at the ready offer.
  for (int i = 0; i < 40 && s.prefs().GetInt("AdRewardPlayTimes") < needAds; ++i) {
    s.RunToIdle();
    ASSERT_TRUE(s.Tap(s.Path("AdTestButton"))["ok"].get<bool>());
    s.Advance(3);
    s.RunToIdle();
  }
  ASSERT_GE(s.prefs().GetInt("AdRewardPlayTimes"), needAds);
  s.Advance(0.1);
  EXPECT_TRUE(s.world.FindNode("CashOutEntry")->Find("Guide")->activeSelf());
  OpenAndPress(s);
  EXPECT_EQ(Record()["ScheduleStep"], 3);
  EXPECT_EQ(Record()["NeedLevel"], 100);
  // Level 100 is far off: nothing is ready now, and the finger is gone.
  s.Tap(s.Path("btnSpin"));
  ASSERT_TRUE(s.RunToIdle());
  EXPECT_FALSE(s.world.FindNode("CashOutEntry")->Find("Guide")->activeSelf());
}

}  // namespace
