// A/B controls: start-up record, online merge, and the interstitial pacing.
#include "platform/ab_presenter.h"

#include <set>

#include "core/save_system.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "platform_fixture.h"

namespace {

// Drives the A/B settings in a headless world with a fake clock. A test puts a record in the prefs
// or the resources, or merges one through SetCtg, then asks controls whether an interstitial may
// play and checks the answers and the counters they leave in the prefs. The saved record is read
// while the main scene loads, so a test that changes it must call LoadMain again before looking at
// ab(). SetUp does the first load, so ab() is there when a test body starts.
class AbTest : public PlatformWorld {
 protected:
  void SetUp() override { LoadMain(); }
  ABPresenter& ab() { return *ABPresenter::instance(); }
  // Replaces the settings of one kind, as an online record would.
  void SetCtg(const std::string& ctlmodule1Json) {
    // Only the kinds named in the JSON are replaced. The merge leaves the other sub-records, such
    // as the global cool-down, as they were loaded.
    AbCtlCtg rec;
    rec.ctlmodule1 = nlohmann::json::parse(ctlmodule1Json).get<CommonAdCtg>();
    ab().SetOnLineAbCtlCtg(rec);
  }
  std::vector<bool> Opportunities(ABType type, int n) {
    // One control answers all n asks, so whatever it holds itself carries over between them along
    // with the counters in the prefs.
    ABCommonInterCtl ctl(type);
    std::vector<bool> out;
    for (int i = 0; i < n; ++i) out.push_back(ctl.CanPlayInterAd());
    return out;
  }
  // The fallback of -1 keeps a counter that was never written apart from one that was reset to 0.
  int Counter(const char* prefix, const char* type) { return world.prefs().GetInt(std::string(prefix) + type, -1); }
};

TEST_F(AbTest, StartsFromTheShippedRecordAndSavesIt) {
  auto shipped = world.resources().LoadText("AbCtrl/AbCtrl");
  ASSERT_TRUE(shipped);
  // Compared as raw text, so start-up has to save the shipped text unchanged. Parsing it and
  // writing it out again could reorder or reformat it and fail here.
  EXPECT_EQ(world.prefs().GetString("defaultAbCtg"), *shipped);
  // Every sub-record the game reads is in the shipped record.
  const CommonAdCtg& c = *ab().commonAdCtg;
  EXPECT_TRUE(c.globalCtrl && c.xpSkill && c.level && c.bigwinReward && c.megawinReward && c.startInterAd &&
              c.bonusSum && c.jackpotWin && c.getGoldReward && c.spin && c.dollarMultiple && c.phoenixMultiple &&
              c.freeads && c.bonusads && c.freeSum && c.bingo && c.skill && c.constants);
  EXPECT_GE(c.constants->bank.size(), 3u);
  EXPECT_GE(c.constants->tv.size(), 3u);
  EXPECT_FALSE(c.constants->autoDlg.empty());
}

TEST_F(AbTest, StartsFromTheSavedRecordAndFallsBackWhenItIsDamaged) {
  // The record names only "spin". LEVEL is therefore null after the load, which shows that gaps in
  // a saved record are not filled from the shipped one.
  world.prefs().SetString("defaultAbCtg", R"({"userTag":"saved","ratio":1,"ctlmodule1":{"spin":{"interAdIdx":9}}})");
  LoadMain();
  EXPECT_EQ(ab().abCtlCtg.userTag, "saved");
  EXPECT_EQ(ab().GetCtgByType(ABType::SPIN)->interAdIdx, 9);
  EXPECT_EQ(ab().GetCtgByType(ABType::LEVEL), nullptr) << "a saved record is taken as it is";

  // Four ways to be damaged: text that does not parse, a JSON null, a wrong type deep inside a
  // valid record, and a bare number. The last three are valid JSON, so a syntax check alone would
  // let them through.
  for (const char* damaged : {"{broken", "null", R"({"ctlmodule1":{"spin":{"interAdFreq":"x"}}})", "42"}) {
    world.prefs().SetString("defaultAbCtg", damaged);
    engine::LogCapture log;
    LoadMain();
    EXPECT_TRUE(log.Contains("using the shipped one")) << damaged;
    EXPECT_EQ(ab().abCtlCtg.userTag, "default") << damaged;
    // The damaged text is also overwritten, so the next start finds a readable record.
    EXPECT_EQ(world.prefs().GetString("defaultAbCtg"), *world.resources().LoadText("AbCtrl/AbCtrl")) << damaged;
  }
}

TEST_F(AbTest, MissingKeysTakeTheirDefaults) {
  // An empty object and a missing key differ: "spin":{} gives a sub-record full of defaults, while
  // the absent "level" stays null.
  auto rec = ABPresenter::ParseAbCtlCtg(R"({"ctlmodule1":{"spin":{},"globalCtrl":{},"constants":{"boost":0.5}}})");
  ASSERT_TRUE(rec && rec->ctlmodule1);
  const GeneralCtg& g = *rec->ctlmodule1->spin;
  EXPECT_EQ(g.rewardAdIdx, -1);
  EXPECT_EQ(g.interAdIdx, -1);
  EXPECT_FALSE(g.interAdFreq);
  EXPECT_EQ(g.hasTimeVal, -1);
  // Times default to 0 here, unlike the indexes and switches around them, which use -1 for "not
  // set".
  EXPECT_EQ(g.ValTime, 0);
  EXPECT_EQ(g.spintimes, -1);
  EXPECT_EQ(g.duration, -1);
  EXPECT_EQ(rec->ctlmodule1->globalCtrl->interAdTimeVal, 0);
  EXPECT_FLOAT_EQ(rec->ctlmodule1->constants->boost, 0.5f);
  EXPECT_TRUE(rec->ctlmodule1->constants->bank.empty());
  EXPECT_FALSE(rec->ctlmodule1->level);
}

TEST_F(AbTest, OnlineRecordReplacesWholeSubRecordsAndKeepsTheRest) {
  // A copy by value, taken before the merge. A copied pointer would show the merged settings,
  // because the merge writes into the same object.
  CommonAdCtg before = *ab().commonAdCtg;
  auto keep = ab().commonAdCtg;  // controls hold the same object
  AbCtlCtg online = *ABPresenter::ParseAbCtlCtg(R"({"userTag":"o","ratio":1,"ctlmodule1":{"spin":{"interAdIdx":7}}})");
  ab().SetOnLineAbCtlCtg(online);
  EXPECT_EQ(keep.get(), ab().commonAdCtg.get());
  const GeneralCtg& spin = *ab().commonAdCtg->spin;
  EXPECT_EQ(spin.interAdIdx, 7);
  EXPECT_FALSE(spin.interAdFreq) << "no field-by-field merge";
  EXPECT_EQ(spin.hasTimeVal, -1);
  // The old settings with only spin swapped. Comparing the whole object catches a change to any
  // other sub-record.
  CommonAdCtg expected = before;
  expected.spin = spin;
  EXPECT_EQ(*ab().commonAdCtg, expected);
  // What is saved is the merged result under the online tag "o", not the short online record,
  // which has nothing but spin.
  auto saved = ABPresenter::ParseAbCtlCtg(world.prefs().GetString("defaultAbCtg"));
  EXPECT_EQ(saved->userTag, "o");
  EXPECT_EQ(*saved->ctlmodule1, expected);
}

TEST_F(AbTest, MergeFailsWhenTheShippedRecordHasNoSettings) {
  // The main scene is already loaded with the full record, so the throw shows that the merge reads
  // the shipped text again instead of relying on the settings in memory.
  world.resources().OverrideText("AbCtrl/AbCtrl", R"({"userTag":"x"})");
  AbCtlCtg online = *ABPresenter::ParseAbCtlCtg(R"({"ctlmodule1":{"spin":{"interAdIdx":7}}})");
  EXPECT_THROW(ab().SetOnLineAbCtlCtg(online), std::runtime_error);
}

TEST_F(AbTest, FirstAtInterAdIdxThenEveryFreqOpportunities) {
  SetCtg(R"({"spin":{"interAdIdx":3,"interAdFreq":[2],"hasTimeVal":-1}})");
  // Plays fall on asks 3, 5 and 8: the first at interAdIdx, the next two asks later, and the one
  // after that three asks later.
  EXPECT_EQ(Opportunities(ABType::SPIN, 8), (std::vector<bool>{false, false, true, false, true, false, false, true}));
  // The opening counter stops at 4, one past interAdIdx 3, which marks the first play as spent.
  // The request counter is 0 because the last ask was allowed.
  EXPECT_EQ(Counter("AB_GET_StartInterAdIdx_", "SPIN"), 4);
  EXPECT_EQ(Counter("AB_GET_REQUEST_", "SPIN"), 0);
}

TEST_F(AbTest, NoPacingMeansEveryOpportunity) {
  SetCtg(R"({"bingo":{"interAdIdx":-1,"hasTimeVal":-1}})");
  EXPECT_EQ(Opportunities(ABType::BINGO, 4), (std::vector<bool>(4, true)));
}

TEST_F(AbTest, GlobalCoolDownHoldsBackAnyKind) {
  SetCtg(R"({"globalCtrl":{"interAdTimeVal":60},"jackpotWin":{"interAdIdx":-1,"hasTimeVal":1}})");
  // The time is recorded for BINGO but JACKPOT_WIN is asked, so a refusal can only come from the
  // limit shared by all kinds. After 30 s of 60 it refuses; after 30 + 31 = 61 s it allows.
  ab().SetCurInterAdTime(ABType::BINGO);  // an interstitial of another kind
  fakeClock->AddSeconds(30);
  ABCommonInterCtl ctl(ABType::JACKPOT_WIN);
  EXPECT_FALSE(ctl.CanPlayInterAd());
  EXPECT_FALSE(ctl.CanPlayInterAd());
  EXPECT_EQ(Counter("AB_GET_REQUEST_", "JACKPOT_WIN"), 3) << "the request count keeps growing";
  fakeClock->AddSeconds(31);
  EXPECT_TRUE(ctl.CanPlayInterAd());
  EXPECT_EQ(Counter("AB_GET_REQUEST_", "JACKPOT_WIN"), 0);
}

TEST_F(AbTest, ANewControlPerSpinDrawsANewGap) {
  SetCtg(R"({"spin":{"interAdIdx":0,"interAdFreq":[1,5],"hasTimeVal":-1}})");
  ABPresenter::SaveCounter("AB_GET_StartInterAdIdx_", ABType::SPIN, 1);  // past the first one
  std::set<int> draws;
  // The draws seen are 0 and 1, not 1 and 5, so the field holds a position in interAdFreq and not
  // the gap itself. The fixture seeds the random numbers, so the 40 draws repeat from run to run.
  for (int spin = 0; spin < 40; ++spin) {
    ABCommonInterCtl ctl(ABType::SPIN);
    ctl.CanPlayInterAd();
    draws.insert(ctl.randomInterAdFreq);
  }
  EXPECT_EQ(draws, (std::set<int>{0, 1}));
}

TEST_F(AbTest, KindsWithoutSettingsThrow) {
  for (ABType t : {ABType::COMMON_INTER, ABType::COIN_SKILL, ABType::EPIC_SUM}) {
    // Building the control stays outside the expectation: it must succeed, and only the ask
    // throws.
    ABCommonInterCtl ctl(t);
    EXPECT_THROW(ctl.CanPlayInterAd(), std::runtime_error) << ABTypeName(t);
  }
}

TEST_F(AbTest, StartInterstitialFromTheSecondLaunch) {
  SetCtg(R"({"startInterAd":{"interAdIdx":2,"ValTime":3}})");
  std::vector<bool> launches;
  // Each pass builds a new control to stand for a launch, so the launch count has to live outside
  // the object. With interAdIdx 2 the first is refused and the rest are allowed.
  for (int i = 0; i < 4; ++i) launches.push_back(ABEnterGameInterCtl().CanPlayInterAd());
  EXPECT_EQ(launches, (std::vector<bool>{false, true, true, true}));
}

TEST_F(AbTest, StartInterstitialKeepsNewcomersApart) {
  SetCtg(R"({"startInterAd":{"interAdIdx":-1,"ValTime":3}})");
  world.prefs().SetInt("ABCtrl_IsNewComer", 2);
  EXPECT_TRUE(ABEnterGameInterCtl().CanPlayInterAd()) << "no time known yet";
  int64_t now = fakeClock->UnixSeconds();
  // Written before LoadMain so that the reloaded services find it. The first start then lies 60 s
  // back, inside the 3 minutes of ValTime.
  world.prefs().SetString("FirstStartUpAppTime", std::to_string(now - 60));
  LoadMain();
  SetCtg(R"({"startInterAd":{"interAdIdx":-1,"ValTime":3}})");
  EXPECT_FALSE(ABEnterGameInterCtl().CanPlayInterAd()) << "1 minute after the first start";
  // 60 + 121 = 181 s since the first start, just past the 180 s limit.
  fakeClock->AddSeconds(121);
  EXPECT_TRUE(ABEnterGameInterCtl().CanPlayInterAd());
}

TEST_F(AbTest, StartInterstitialWithoutSettingsNeverPlays) {
  world.resources().OverrideText("AbCtrl/AbCtrl", R"({"ctlmodule1":{}})");
  // SetUp has already saved a full record, and a saved record wins over the shipped one. Without
  // this delete the override would not be seen.
  world.prefs().DeleteKey("defaultAbCtg");
  LoadMain();
  engine::LogCapture log;
  // Unlike the common control, which throws when its settings are missing, this one logs and
  // answers false.
  EXPECT_FALSE(ABEnterGameInterCtl().CanPlayInterAd());
  EXPECT_TRUE(log.Contains("拉取不到：START_INTER 的AB配置"));
}

}  // namespace
