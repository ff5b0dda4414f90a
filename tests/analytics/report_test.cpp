// Analytics through the simulated SDK: the events file, the "first" keys,
// the ad funnel and the attribution counters.
#include "analytics/report.h"

#include "economy/item_presenter.h"
#include "platform/ad_presenter.h"
#include "platform/platform_fixture.h"

namespace {

class ReportTest : public PlatformWorld {
 protected:
  void SetUp() override {
    events = TempFile("events.jsonl");
    LoadMain();
    // Several tests count the lines of the events file exactly, so these settings must not let the
    // simulated SDK add events that a test did not ask for.
    UseSdk(Config(R"({"ready_after":null,"attribution":{"after":null}})"), events);
  }
  // Reads the whole file again on each call and keeps file order, so index 0 is the oldest event
  // of that name. Events sent after the call are not in the result.
  std::vector<nlohmann::json> Named(const std::string& name) {
    std::vector<nlohmann::json> out;
    for (auto& l : ReadLines(events))
      if (l["name"] == name) out.push_back(l);
    return out;
  }
  std::filesystem::path events;
};

TEST_F(ReportTest, FirstKeysAreOneOnlyOnTheFirstLaunch) {
  // Each pass stands for one launch. The expected 1, 0, 0 needs the record of the first launch to
  // outlive LoadMain.
  for (int launch = 0; launch < 3; ++launch) {
    Report::AppStartup();
    Report::EnterHomePage();
    LoadMain();
  }
  auto starts = Named("app_startup");
  auto homes = Named("homepage_view");
  ASSERT_EQ(starts.size(), 3u);
  ASSERT_EQ(homes.size(), 3u);
  // Compares the whole object, so an extra parameter fails here; the checks after it look at
  // "first" alone.
  EXPECT_EQ(starts[0]["params"], nlohmann::json({{"first", "1"}}));
  EXPECT_EQ(starts[1]["params"]["first"], "0");
  EXPECT_EQ(starts[2]["params"]["first"], "0");
  EXPECT_EQ(homes[0]["params"]["first"], "1");
  EXPECT_EQ(homes[2]["params"]["first"], "0");
  EXPECT_TRUE(starts[0]["time"].is_string());
}

TEST_F(ReportTest, AnswersRunTheCallbacksOnALaterFrame) {
  int ok = 0, bad = 0;
  Report::DoReport("x", {{"a", "b"}}, [&] { ++ok; }, [&] { ++bad; });
  // The callback must not run inside DoReport itself; the answer arrives during the frames that
  // follow.
  EXPECT_EQ(ok, 0);
  Frames(3);
  EXPECT_EQ(ok, 1);
  sdk->Detach();
  // The same call now gets a refusing answer: ok stays at 1 from the first half while bad rises to
  // 1, so exactly one of the two callbacks runs per report.
  UseSdk(Config(R"({"ready_after":null,"report_answer":"0"})"), events);
  Report::DoReport("x", {}, [&] { ++ok; }, [&] { ++bad; });
  Frames(3);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(bad, 1);
}

TEST_F(ReportTest, RewardedFunnelReportsRequestShowAndClose) {
  ADPresenter::instance()->PlayReward(ADType::BIG_WIN, {});
  // Simulated time for the ad to run through to its close; the funnel is complete only then.
  Seconds(6);
  auto funnel = Named("reward_ads");
  ASSERT_EQ(funnel.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    // The stage is sent as text in order: "0" for the request, "1" for the show and "2" for the
    // close.
    EXPECT_EQ(funnel[i]["params"]["ad"], std::to_string(i));
    EXPECT_EQ(funnel[i]["params"]["position"], "reward_bigwin");
  }
  auto counters = Named("attribution");
  ASSERT_EQ(counters.size(), 1u);
  EXPECT_EQ(counters[0]["params"], nlohmann::json({{"type", "101"}, {"number", "1"}}));
}

// Amounts are cut to whole numbers, not rounded: 0.75 is sent as "0", 2.9 as "2" and 99.99 as
// "99", where rounding would give 1, 3 and 100. A gain that is cut to zero still sends its
// counter.
TEST_F(ReportTest, ItemStoreGainsReachTheCounters) {
  ReportAttributionCounter::Shared()->AttributionReport(IAttributionCounter::GET_GOLD, 1500);
  Report::ReportMoneyGain(0.75);
  Report::ReportMoneyGain(2.9);
  Report::ReportGoldGain(99.99);
  auto counters = Named("attribution");
  ASSERT_EQ(counters.size(), 4u);
  EXPECT_EQ(counters[0]["params"], nlohmann::json({{"type", "102"}, {"number", "1500"}}));
  EXPECT_EQ(counters[1]["params"], nlohmann::json({{"type", "103"}, {"number", "0"}}));
  EXPECT_EQ(counters[2]["params"], nlohmann::json({{"type", "103"}, {"number", "2"}}));
  EXPECT_EQ(counters[3]["params"], nlohmann::json({{"type", "102"}, {"number", "99"}}));
}

// Every parameter travels as text: true becomes "1", 2.f becomes "2" and 0.1f stays "0.1" without
// the float's trailing digits. Some arguments choose the event name instead of a parameter:
// ReportExtraSpinDlgShow(1) sends the bonus_ name, while a first argument of 0 to the click report
// sends the free_ one.
TEST_F(ReportTest, CatalogueNamesAndParameters) {
  struct Case {
    std::function<void()> send;
    const char* name;
    nlohmann::json params;
  } cases[] = {
      {[] { Report::EverySpin(12, 5000); }, "homepage_spin", {{"click", "1"}, {"num", "12"}, {"consum", "5000"}}},
      {[] { Report::ReportFloatChestReward(0.5f); }, "homepage_box", {{"dollars", "0.5"}}},
      {[] { Report::ReportFloatChestReward(2.f); }, "homepage_box", {{"dollars", "2"}}},
      {[] { Report::auditSwitch(true); }, "audit_switch", {{"state", "1"}}},
      {[] { Report::auditSwitchCallBack(false); }, "audit_switch", {{"Callback", "0"}}},
      {[] { Report::AdUrge(1, "reward_bank", "inter_extra_ad"); }, "reward_ads",
       {{"ad", "1"}, {"position", "reward_bank"}, {"flag", "inter_extra_ad"}}},
      {[] { Report::AdInsert(0, "inter_spin"); }, "video_ads", {{"ad", "0"}, {"position", "inter_spin"}}},
      {[] { Report::ReportExchangeMoneyItemClick(2, 0.1f); }, "withdraw_page_button",
       {{"click", "1"}, {"type", "2"}, {"number", "0.1"}}},
      {[] { Report::ReportExchangeObjectItemClick(1003, 4); }, "redeem_page_button",
       {{"item", "1003"}, {"number", "4"}, {"click", "1"}}},
      {[] { Report::ReportSkillSplitClick(1); }, "skill_split", {{"click", "1"}}},
      {[] { Report::ReportSkillMoreClose(); }, "skill_more", {{"close", "1"}}},
      {[] { Report::ReportJackpotDlgShow(3); }, "jackpot_dlg", {{"appear", "1"}, {"reward", "3"}}},
      {[] { Report::ReportBigLevelDlgShow(17); }, "level_2_dlg", {{"appear", "1"}, {"level", "17"}}},
      {[] { Report::ReportExtraSpinDlgShow(1); }, "bonus_extra_spins_dlg", {{"appear", "1"}}},
      {[] { Report::ReportExtraSpinDlgClick(0, 1); }, "free_extra_spins_dlg", {{"click", "1"}}},
      {[] { Report::ReportDollarMultipleShow(true); }, "dollar_multiple_free", {{"appear", "1"}}},
      {[] { Report::ReportDollarMultipleClick(false, 0); }, "dollar_multiple", {{"click", "0"}}},
      {[] { Report::ReportLevelLimitShow(); }, "level_limit_dlg", {{"show", "1"}}},
      {[] { Report::ReportMoney(12.5f); }, "money_number", {{"number", "12.5"}}},
  };
  for (const Case& c : cases) {
    size_t before = ReadLines(events).size();
    c.send();
    auto lines = ReadLines(events);
    // One call must append exactly one line. The assertion stops the test here because back()
    // would otherwise belong to another event.
    ASSERT_EQ(lines.size(), before + 1) << c.name;
    EXPECT_EQ(lines.back()["name"], c.name);
    EXPECT_EQ(lines.back()["params"], c.params) << c.name;
  }
}

}  // namespace
