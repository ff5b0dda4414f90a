// The bridge: message split, per-frame delivery, pre-binding, failures, the
// audit status and the readiness sequence.
#include "platform/sdk_gaming.h"

#include "core/event_names.h"
#include "core/save_system.h"
#include "engine/driver.h"
#include "engine/log.h"
#include "platform/ab_presenter.h"
#include "platform/test_presenter.h"
#include "platform_fixture.h"

namespace {

// The default variant with a scripted audit status and A/B text, recording
// the calls the readiness sequence makes.
class ScriptedPlatform : public PlatformUtilDefault {
 public:
  // Only 0 makes GetAuditStatus answer true; the default 1, like any other number, answers false.
  int auditInt = 1;
  std::string abText;
  std::vector<std::string> preloads;
  int auditReads = 0;
  std::vector<std::pair<std::string, StringMap>> events;
  bool GetAuditStatus() override {
    ++auditReads;
    return auditInt == 0;
  }
  std::string GetAbConfig() override { return abText; }
  void PreLoadAd(const std::string& adType) override { preloads.push_back(adType); }
  void ReportEvent(const std::string& name, const StringMap& params, Callback cb) override {
    events.emplace_back(name, params);
    if (cb) cb("1");
  }
};

// Gives each test the live dispatcher of a loaded main scene. PlatformUtil owns the scripted
// platform; `platform` is a borrowed pointer, valid while that instance stays installed.
class BridgeTest : public PlatformWorld {
 protected:
  void SetUp() override {
    auto p = std::make_unique<ScriptedPlatform>();
    platform = p.get();
    // Goes in before the scene loads, so that anything the scene asks of the platform while
    // starting reaches the script.
    PlatformUtil::SetInstance(std::move(p));
    LoadMain();
    gaming = SDKGaming::instance();
    // A fatal failure in SetUp keeps the test body from running, so the tests use `gaming` without
    // a null check.
    ASSERT_NE(gaming, nullptr);
  }
  ScriptedPlatform* platform = nullptr;
  SDKGaming* gaming = nullptr;
};

// The key is everything before the first bar, and at most three further parts are joined again
// with bars: "a|b|c|d|e" gives "b|c|d" and loses the e. An empty part still counts, so "k||" holds
// two empty parts and yields "|", while "k|" and "k" both end with an empty payload.
TEST(SplitMessage, KeyAndUpToThreePayloadParts) {
  struct Case {
    const char* message;
    const char* key;
    const char* payload;
  } cases[] = {
      {"7|loadShow", "7", "loadShow"}, {"7", "7", ""},          {"a|b|c|d|e", "a", "b|c|d"},
      {"a|b|c", "a", "b|c"},           {"|x", "", "x"},         {"k|", "k", ""},
      {"", "", ""},                    {"k||", "k", "|"},       {"preLoadAd|success", "preLoadAd", "success"},
  };
  for (const Case& c : cases) {
    auto [key, payload] = SDKGaming::SplitMessage(c.message);
    EXPECT_EQ(key, c.key) << c.message;
    EXPECT_EQ(payload, c.payload) << c.message;
  }
}

TEST_F(BridgeTest, DeliversOneMessagePerFrameInArrivalOrder) {
  std::vector<std::string> got;
  std::string id = gaming->bindCallBack("PlayAd", [&](const std::string& p) { got.push_back(p); });
  EXPECT_EQ(id, "1");
  EXPECT_EQ(gaming->bindCallBack("Other", nullptr), "2");
  gaming->SDKCallBack(id + "|loadShow");
  // An id without a bar is a valid message too: its callback gets an empty string, and it takes a
  // frame of its own.
  gaming->SDKCallBack(id);
  gaming->SDKCallBack(id + "|a|b|c|d");
  EXPECT_TRUE(got.empty()) << "nothing runs inside the SDK's call";
  Frames(1);
  EXPECT_EQ(got, (std::vector<std::string>{"loadShow"}));
  Frames(1);
  EXPECT_EQ(got, (std::vector<std::string>{"loadShow", ""}));
  Frames(1);
  EXPECT_EQ(got, (std::vector<std::string>{"loadShow", "", "a|b|c"}));
  Frames(3);
  EXPECT_EQ(got.size(), 3u);
}

// A pre-bound key is chosen by the caller and comes back unchanged, unlike the numbers
// bindCallBack hands out. Binding the same key again does not replace the first callback.
TEST_F(BridgeTest, FirstPreBindingWinsAndUnknownKeysAreDropped) {
  std::string seen;
  EXPECT_EQ(gaming->preBindCallBack("preLoadAd", [&](const std::string& p) { seen = "first:" + p; }), "preLoadAd");
  gaming->preBindCallBack("preLoadAd", [&](const std::string& p) { seen = "second:" + p; });
  engine::LogCapture log;
  gaming->SDKCallBack("nobody|x");
  gaming->SDKCallBack("99|loadShow");
  EXPECT_TRUE(log.Contains("not find call-> nobody"));
  EXPECT_TRUE(log.Contains("not find call-> 99"));
  // Both unknown keys were refused on arrival: the log lines are there and the queue is empty
  // although no frame has run.
  EXPECT_EQ(gaming->pendingCount(), 0u);
  gaming->SDKCallBack("preLoadAd|success");
  Frames(1);
  EXPECT_EQ(seen, "first:success");
}

// The throwing message is at the head of the queue. Frame one takes it out, and the error ends up
// in the log; frame two delivers "2". Were the failed message left in the queue, it would throw
// again in frame two and `got` would stay empty.
TEST_F(BridgeTest, ThrowingCallbackLosesOnlyItsMessage) {
  std::vector<std::string> got;
  std::string bad = gaming->bindCallBack("x", [](const std::string&) { throw std::runtime_error("boom"); });
  std::string good = gaming->bindCallBack("y", [&](const std::string& p) { got.push_back(p); });
  gaming->SDKCallBack(bad + "|1");
  gaming->SDKCallBack(good + "|2");
  engine::LogCapture log;
  Frames(1);
  EXPECT_TRUE(log.Contains("boom"));
  Frames(1);
  EXPECT_EQ(got, (std::vector<std::string>{"2"}));
}

TEST_F(BridgeTest, AuditStatusFromThePlatform) {
  // The saved number runs opposite to the flag: 0 stands for review mode, 1 for normal play. A
  // status other than 0 is saved as 1, as the 7 shows, and `force` gives 0 even when the SDK says
  // 1. The cases share one world, so each overwrites the value before it.
  struct Case {
    int sdkStatus;
    bool force;
    int saved;
    bool review;
  } cases[] = {{0, false, 0, true}, {1, false, 1, false}, {7, false, 1, false}, {1, true, 0, true}};
  for (const Case& c : cases) {
    platform->auditInt = c.sdkStatus;
    FBehaviour::Test()->initAudit(c.force);
    EXPECT_EQ(world.prefs().GetInt("isAudit", -1), c.saved) << c.sdkStatus;
    EXPECT_EQ(FBehaviour::Test()->isAudit(), c.review) << c.sdkStatus;
  }
}

TEST_F(BridgeTest, ReadinessWithEmptyAbTextPreloadsAndStoresAuditOnce) {
  auto* audit = EventCounter::On(world, EventName::EV_AUDIT);
  engine::LogCapture log;
  // Neither text starts the sequence: the result must be Success and the match is case-sensitive,
  // so no ad is preloaded yet.
  gaming->OnSdkCallBack("Init|Failed");
  gaming->OnSdkCallBack("init|success");
  EXPECT_TRUE(platform->preloads.empty());
  gaming->OnSdkCallBack("Init|Success");
  EXPECT_EQ(platform->preloads, (std::vector<std::string>{"sdk_reward_ad", "sdk_inter_ad"}));
  EXPECT_EQ(platform->auditReads, 1);
  EXPECT_EQ(world.prefs().GetInt("isAudit", -1), 1);
  EXPECT_TRUE(log.Contains("读取配置为空"));
  EXPECT_EQ(audit->count, 0);
}

TEST_F(BridgeTest, ReadinessMergesTheOnlineRecordAndAnnouncesTheAudit) {
  auto* audit = EventCounter::On(world, EventName::EV_AUDIT);
  platform->auditInt = 0;
  // The record names only the spin module. Merging sets its interAdIdx to 4 and keeps the LEVEL
  // module, which the record does not mention.
  platform->abText = R"({"userTag":"b","ratio":0.5,"ctlmodule1":{"spin":{"interAdIdx":4}}})";
  gaming->OnSdkCallBack("Init|Success");
  EXPECT_EQ(platform->auditReads, 2);
  EXPECT_EQ(audit->count, 1);
  ASSERT_NE(FBehaviour::Ab()->GetCtgByType(ABType::SPIN), nullptr);
  EXPECT_EQ(FBehaviour::Ab()->GetCtgByType(ABType::SPIN)->interAdIdx, 4);
  EXPECT_NE(FBehaviour::Ab()->GetCtgByType(ABType::LEVEL), nullptr) << "kept from the shipped record";
  ASSERT_FALSE(platform->events.empty());
  EXPECT_EQ(platform->events.back().first, "audit_switch");
  EXPECT_EQ(platform->events.back().second.at("Callback"), "1");
  // Parsed rather than compared as text, so key order and spacing in the saved record do not
  // matter.
  auto saved = ABPresenter::ParseAbCtlCtg(world.prefs().GetString("defaultAbCtg"));
  ASSERT_TRUE(saved && saved->ctlmodule1 && saved->ctlmodule1->spin);
  EXPECT_EQ(saved->userTag, "b");
  EXPECT_EQ(saved->ctlmodule1->spin->interAdIdx, 4);
}

TEST_F(BridgeTest, BadOnlineRecordsAreLoggedAndChangeNothing) {
  auto* audit = EventCounter::On(world, EventName::EV_AUDIT);
  std::string before = world.prefs().GetString("defaultAbCtg");
  // Four ways to be unusable: broken JSON, a string where a number belongs, an array for the whole
  // record and a number in place of ctlmodule1. Each must fail before anything is stored or
  // announced.
  for (const char* text : {"{not json", R"({"ctlmodule1":{"spin":{"interAdIdx":"three"}}})", "[1,2]",
                           R"({"ctlmodule1":7})"}) {
    engine::LogCapture log;
    platform->abText = text;
    gaming->OnSdkCallBack("Init|Success");
    EXPECT_TRUE(log.Contains("读取配置失败=>")) << text;
    EXPECT_TRUE(log.Contains(text)) << text;
  }
  EXPECT_EQ(audit->count, 0);
  EXPECT_EQ(world.prefs().GetString("defaultAbCtg"), before);
}

TEST_F(BridgeTest, OnlineRecordWithoutCtlmodule1KeepsTheSettings) {
  auto* audit = EventCounter::On(world, EventName::EV_AUDIT);
  CommonAdCtg before = *FBehaviour::Ab()->commonAdCtg;
  platform->abText = R"({"userTag":"x","ratio":1})";
  gaming->OnSdkCallBack("Init|Success");
  // Unlike an empty text, a record without ctlmodule1 still counts as read, so the event is raised
  // once.
  EXPECT_EQ(audit->count, 1);
  EXPECT_EQ(*FBehaviour::Ab()->commonAdCtg, before);
}

TEST_F(BridgeTest, PersistsAcrossScenesAndRecordsStartAndPause) {
  EXPECT_FALSE(world.prefs().GetString("sdk_game_start_time").empty());
  gaming->OnApplicationPause(true);
  EXPECT_FALSE(world.prefs().GetString("sdk_game_pause_time").empty());
  std::string id = gaming->bindCallBack("x", [](const std::string&) {});
  LoadMain();
  Frames(2);
  EXPECT_EQ(SDKGaming::instance(), gaming) << "one dispatcher for the whole run";
  // Numbering goes on after the second load: with id "1" the next is "2", where a new dispatcher
  // would begin at "1" again.
  EXPECT_EQ(gaming->bindCallBack("y", nullptr), std::to_string(std::stoi(id) + 1));
}

}  // namespace

namespace {
TEST_F(BridgeTest, ASecondDispatcherDestroysItself) {
  engine::Node* copy = world.CreateNode("SDKGaming2");
  copy->AddComponent<SDKGaming>();
  Frames(1);
  EXPECT_EQ(SDKGaming::instance(), gaming);
  EXPECT_EQ(world.FindNode("SDKGaming2"), nullptr);
}
}  // namespace

// The driver's "sdk" command says when the bridge drops a message.
TEST_F(BridgeTest, DriverSdkCommandReportsDroppedMessages) {
  engine::Driver driver(world);
  platform::AddDriverCommands(driver);
  auto ask = [&](const nlohmann::json& cmd) { return nlohmann::json::parse(driver.HandleLine(cmd.dump())); };
  for (const char* dropped : {"garbage", "", "424242|close", "|x"}) {
    nlohmann::json a = ask({{"cmd", "sdk"}, {"message", dropped}});
    EXPECT_EQ(a["ok"], false) << dropped;
    EXPECT_NE(a["error"].get<std::string>().find("names no bound key"), std::string::npos) << a;
  }
  EXPECT_EQ(ask({{"cmd", "sdk"}, {"ready", "Init|Nope"}})["ok"], false);
  std::string id = gaming->bindCallBack("x", [](const std::string&) {});
  nlohmann::json ok = ask({{"cmd", "sdk"}, {"message", id + "|close"}});
  EXPECT_EQ(ok["ok"], true) << ok;
  // No frame has run since the message was accepted, so it still waits in the queue.
  EXPECT_EQ(ok["pending"], 1);
}

// An SDK whose audit query throws.
class FailingAuditSdk : public SimulatedSdk {
 public:
  using SimulatedSdk::SimulatedSdk;
  int getAuditStatus() override { throw std::runtime_error("audit service down"); }
  int refreshAuditStatus() override { throw std::runtime_error("audit service down"); }
};

// A failed audit query through the guarded desktop bridge falls back to the
// review mode (cash features hidden) and says so in the log.
TEST_F(PlatformWorld, FailedAuditQueryMeansReviewMode) {
  LoadMain();
  auto failing = std::make_shared<FailingAuditSdk>(SdkConfig{}, std::filesystem::path{});
  PlatformUtil::SetInstance(std::make_unique<PlatformUtilDesktop>(failing));
  // Starts from 1, so the 0 read below must come from the failed query.
  world.prefs().SetInt("isAudit", 1);
  engine::LogCapture log;
  FBehaviour::Test()->initAudit(false);
  EXPECT_EQ(world.prefs().GetInt("isAudit", -1), 0);
  EXPECT_TRUE(FBehaviour::Test()->isAudit());
  EXPECT_TRUE(log.Contains("getAuditStatus failed: review (audit) mode"));
  // The refresh query throws as well, and the bridge answers true instead of letting the exception
  // out.
  EXPECT_TRUE(PlatformUtil::GetInstance()->RefreshAuditStatus());
}

// The fixture removes the folders its temporary files live in.
TEST(PlatformFixture, TemporaryFoldersGoWithTheTest) {
  // The fixture is used as a plain object here: TestBody has to exist because gtest leaves it pure
  // virtual, and the using lines make the fixture's helpers callable from outside.
  struct Probe : PlatformWorld {
    void TestBody() override {}
    using PlatformWorld::TempFile;
    using PlatformWorld::UseSdk;
  };
  std::filesystem::path dir;
  {
    Probe p;
    std::filesystem::path events = p.TempFile("events.jsonl");
    p.UseSdk({}, events);
    dir = events.parent_path();
    // Without this check the last one would also pass for a folder that was never made.
    EXPECT_TRUE(std::filesystem::exists(dir));
  }
  EXPECT_FALSE(std::filesystem::exists(dir));
}
