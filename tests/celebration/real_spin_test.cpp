// The reward dialogs reached from the real game (loading scene -> MainGame ->
// taps): a big win after a real spin claimed with the simulated ad, and the
// top-up offer when the gold does not cover the bet, with a restart right
// after its payment.
#include <fmt/format.h>

#include <cmath>

#include "celebration/ui_dialog_big_win.h"
#include "core/config_mgr.h"
#include "economy/ui_dialog_ad_treasure.h"
#include "engine/resources.h"
#include "slot/game_fixture.h"

namespace {

void QuietBoard(SlotBoard& b) {
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 5; ++y) b.Set(x, y, (x % 2 ? 1006 : 1001) + y, nullptr);
  b.Set(2, 2, Symbol::Wild, nullptr);
}

FDialog* WaitFor(GameSession& s, const std::string& path, double limit = 30) {
  for (double t = 0; t < limit; t += 0.05) {
    for (FDialog* d : s.Dialogs())
      if (d->DialogPath() == path) return d;
    s.Advance(0.05);
  }
  return nullptr;
}

using RealSpinTest = SlotGameTest;

TEST_F(RealSpinTest, ABigWinClaimedWithTheAdPaysTheStripsMultiplier) {
  GameSession& s = Start();
  ASSERT_TRUE(s.RunToIdle());
  SlotBoard& b = s.game()->Logic()->generator.board();
  QuietBoard(b);
  for (int x = 0; x < 5; ++x) b.Set(x, 0, 1010, nullptr);
  s.game()->CalcPaylineResult();
  float total = 0;
  for (const PaylineInfo& l : s.game()->GetPayLineInfo()) total += 1000.f / 45.f * l.rewardConf->rate;
  auto& res = s.world.resources();
  auto cv = nlohmann::ordered_json::parse(res.LoadText("config/const_value").value());
  cv["big_win"]["value"] = fmt::format("{}", total / 1000.f);
  res.OverrideText("config/const_value", cv.dump());
  ConfigMgr::LoadConfig_S<ConstValueTable>("const_value");

  double before = s.Gold();
  s.Tap(s.Path("btnSpin"));
  auto* d = dynamic_cast<UIDialogBigWin*>(WaitFor(s, UIDialogBigWin::Path));
  ASSERT_NE(d, nullptr);
  s.Advance(0.6);
  ASSERT_TRUE(s.TapInDialog("Btn_ADWatch"));
  s.Advance(8);  // the ad, the strip, the roll and the close
  ASSERT_TRUE(d->floatData.has_value());
  float mul = d->floatData->value;
  ASSERT_TRUE(s.RunToIdle());
  EXPECT_EQ(s.Gold(), before - 1000 + std::floor(total * mul)) << "x" << mul;
  res.ClearOverrides();
  ConfigMgr::LoadConfig_S<ConstValueTable>("const_value");
}

// Kills the game at every frame from the claim until the dialog has closed
// (the saved keys as they stand at that frame's end) and restarts on each:
// the top-up is saved exactly from the frame its ad reports success, and a
// restart neither pays it again nor loses it.
TEST_F(RealSpinTest, TheTopUpSurvivesAKillAtEveryFrameFromTheClaimToTheClose) {
  GameSession& s = Start();
  ASSERT_TRUE(s.RunToIdle());
  s.bag()->SetGold(500);
  s.Tap(s.Path("btnSpin"));
  auto* d = dynamic_cast<UIDialogADTreasure*>(WaitFor(s, UIDialogADTreasure::Path));
  ASSERT_NE(d, nullptr);
  s.Advance(0.6);
  ASSERT_TRUE(s.TapInDialog("Btn_ADWatch"));
  struct Kill {
    std::unordered_map<std::string, engine::PreferencesStore::Value> prefs;
    bool succeeded;
    int frame;
  };
  std::vector<Kill> kills;
  bool open = true;
  for (int frame = 0; frame < 60 * 12 && (open || frame % 30); ++frame) {
    s.Advance(GameSession::kFrame);
    open = !s.Dialogs().empty();
    kills.push_back({s.Snapshot(), d->isStartReward, frame});
    const double saved = std::get<double>(kills.back().prefs.at("item:1"));  // the gold
    EXPECT_EQ(saved, d->isStartReward ? 500 + 100000 : 500) << "frame " << frame << ": saved with the success";
  }
  ASSERT_FALSE(open) << "the dialog closed";
  ASSERT_FALSE(kills.front().succeeded);
  ASSERT_TRUE(kills.back().succeeded);
  auto first = std::find_if(kills.begin(), kills.end(), [](const Kill& k) { return k.succeeded; });
  ASSERT_NE(first, kills.begin());
  // Restarts: the frames either side of the success, then every tenth.
  for (const Kill& k : kills) {
    const int at = static_cast<int>(&k - &*first);
    if (at != -1 && at != 0 && at != 1 && k.frame % 10) continue;
    GameSession& again = Start(k.prefs);
    const double expect = k.succeeded ? 500 + 100000 : 500;
    EXPECT_EQ(again.Gold(), expect) << "restart after a kill at frame " << k.frame;
    ASSERT_TRUE(again.RunToIdle());
    EXPECT_EQ(again.Gold(), expect) << "nothing is paid again after a kill at frame " << k.frame;
  }
  GameSession& again = Start(kills.back().prefs);
  again.Tap(again.Path("btnSpin"));
  EXPECT_TRUE(again.game()->IsSpining) << "the gold covers the bet now";
}

// The same for the floating chest: its money and payout count are saved
// with the ad's answer, before its toast shows them.
TEST_F(RealSpinTest, TheChestsPayoutSurvivesAKillAtEveryFrameAfterItsAd) {
  GameSession& s = Start();
  ASSERT_TRUE(s.RunToIdle());
  const double money = s.bag()->GetMoney();
  ASSERT_TRUE(s.Tap(s.Path("TV")).value("ok", false));
  struct Kill {
    std::unordered_map<std::string, engine::PreferencesStore::Value> prefs;
    double money;
    int frame;
  };
  std::vector<Kill> kills;
  double paid = money;
  for (int frame = 0; frame < 60 * 8; ++frame) {
    s.Advance(GameSession::kFrame);
    if (s.bag()->GetMoney() != money) paid = s.bag()->GetMoney();
    kills.push_back({s.Snapshot(), s.bag()->GetMoney(), frame});
    const auto& p = kills.back().prefs;
    const int times = p.count("TreasureRewardTimes") ? std::get<int>(p.at("TreasureRewardTimes")) : 0;
    EXPECT_EQ(times, s.bag()->GetMoney() != money ? 1 : 0) << "frame " << frame << ": one commit";
  }
  ASSERT_GT(paid, money);
  EXPECT_EQ(s.Dialogs().empty(), true) << "the toast has closed";
  for (const Kill& k : kills) {
    if (k.frame % 20 && k.money == kills[std::max(0, k.frame - 1)].money) continue;
    GameSession& again = Start(k.prefs);
    EXPECT_DOUBLE_EQ(again.bag()->GetMoney(), k.money) << "frame " << k.frame;
    ASSERT_TRUE(again.RunToIdle());
    EXPECT_DOUBLE_EQ(again.bag()->GetMoney(), k.money) << "nothing paid again, frame " << k.frame;
  }
}

}  // namespace

namespace {

TEST_F(RealSpinTest, TheChestsPayoutSurvivesARestartOnceAndItHidesInReviewMode) {
  GameSession& s = Start();
  ASSERT_TRUE(s.RunToIdle());
  std::string tv = s.Path("TV");
  ASSERT_FALSE(tv.empty());
  ASSERT_TRUE(s.Tap(tv).value("ok", false));
  double money = s.bag()->GetMoney();
  for (int i = 0; i < 200 && s.bag()->GetMoney() == money; ++i) {
    s.Advance(0.05);
    if (!s.Dialogs().empty() && s.Dialogs().back()->DialogPath() != "DialogAD/UIDialogADMoney") s.CloseOneDialog();
  }
  ASSERT_GT(s.bag()->GetMoney(), money);
  EXPECT_EQ(s.prefs().GetInt("TreasureRewardTimes"), 1) << "in the same frame as the money";
  double paid = s.bag()->GetMoney();
  GameSession& again = Start(s.Snapshot());
  ASSERT_TRUE(again.RunToIdle());
  EXPECT_DOUBLE_EQ(again.bag()->GetMoney(), paid);
  EXPECT_EQ(again.prefs().GetInt("TreasureRewardTimes"), 1);
  EXPECT_TRUE(again.world.FindNode("TreasureChest")->Find("Chest")->activeInHierarchy());
  // The review mode hides the chest.
  session.reset();
  session = std::make_unique<GameSession>(dir / "review.jsonl", std::unordered_map<std::string, engine::PreferencesStore::Value>{},
                                          R"({"ready_after":0.5,"preload":{"after":0.2},"audit_status":0,"attribution":{"after":1,"result":"fail"}})");
  session->Advance(3);
  EXPECT_EQ(session->prefs().GetInt("isAudit", -1), 0) << "review mode";
  EXPECT_FALSE(session->world.FindNode("TreasureChest")->Find("Chest")->activeInHierarchy());
}

}  // namespace
