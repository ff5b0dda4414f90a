// The simulated SDK itself: its configuration file and the ad overlay.
#include "sdk/simulated_sdk.h"

#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "platform/ad_presenter.h"
#include "platform/platform_host.h"
#include "platform_fixture.h"
#include "screens/ad_overlay.h"

namespace {

// Defaults fill in missing keys one by one, inside nested objects too: a preload that gives only
// "after" keeps the result "success". Null differs from missing: a null ready_after leaves the
// time unset, while a missing one means 1.0.
TEST(SdkConfigTest, MissingKeysAreTheHealthyDevice) {
  SdkConfig c = SdkConfig::FromText("{}");
  EXPECT_EQ(c.ready_after, 1.0);
  EXPECT_EQ(c.audit_status, 1);
  EXPECT_EQ(c.attribution.after, 2.0);
  EXPECT_EQ(c.attribution.result, "success");
  EXPECT_EQ(c.preload.after, 0.5);
  // Compared as parsed JSON, so spacing and key order do not matter.
  EXPECT_EQ(nlohmann::json::parse(c.ab_config), nlohmann::json::parse(R"({"userTag":"a","ratio":1,"ctlmodule1":{}})"));
  EXPECT_EQ(c.reward_ad.events, (std::vector<std::string>{"loadShow", "playFinish", "close"}));
  EXPECT_EQ(c.reward_ad.seconds, 3);
  EXPECT_EQ(c.inter_ad.events, (std::vector<std::string>{"loadShow", "close"}));
  EXPECT_EQ(c.report_answer, "1");
  SdkConfig silent = SdkConfig::FromText(R"({"ready_after":null,"preload":{"after":null},"reward_ad":{"fill":false}})");
  EXPECT_FALSE(silent.ready_after);
  EXPECT_FALSE(silent.preload.after);
  EXPECT_EQ(silent.preload.result, "success");
  EXPECT_FALSE(silent.reward_ad.fill);
}

TEST(SdkConfigTest, BadKeysAndTypesNameTheKey) {
  // The error names the key with its full path, down to the array index as in
  // 'inter_ad.events[1]'. The large audit numbers need a range check before any narrowing to 32
  // bits: 4294967297 and -4294967295 would both wrap to 1, which is the default status, and
  // 18446744073709551615 to -1.
  struct Case {
    const char* json;
    const char* names;
  } cases[] = {
      {R"({"ready":1})", "'ready'"},
      {R"({"reward_ad":{"evnts":[]}})", "'reward_ad.evnts'"},
      {R"({"ready_after":"soon"})", "'ready_after'"},
      {R"({"ready_after":-1})", "'ready_after'"},
      {R"({"audit_status":1.5})", "'audit_status'"},
      {R"({"audit_status":4294967297})", "'audit_status' is outside"},
      {R"({"audit_status":-4294967295})", "'audit_status' is outside"},
      {R"({"audit_status":18446744073709551615})", "'audit_status' is outside"},
      {R"({"ab_config":"/dev/zero"})", "'ab_config' names something that is not a regular file"},
      {R"({"ab_config":"/tmp"})", "'ab_config' names something that is not a regular file"},
      {R"({"attribution":{"result":1}})", "'attribution.result'"},
      {R"({"inter_ad":{"events":["loadShow",3]}})", "'inter_ad.events[1]'"},
      {R"({"inter_ad":{"fill":"yes"}})", "'inter_ad.fill'"},
      {R"({"ab_config":5})", "'ab_config'"},
      {R"({"ab_config":"/no/such/file.json"})", "'ab_config'"},
      {R"({"report_answer":1})", "'report_answer'"},
      {R"({"preload":3})", "'preload'"},
      {R"([1])", "must be a JSON object"},
      {R"({nope)", "not valid JSON"},
  };
  for (const Case& c : cases) {
    try {
      // An exception of another type is not caught here and fails the test too.
      SdkConfig::FromText(c.json);
      ADD_FAILURE() << "accepted " << c.json;
    } catch (const SdkConfigError& e) {
      EXPECT_NE(std::string(e.what()).find(c.names), std::string::npos) << e.what();
    }
  }
}

TEST(SdkConfigTest, AbConfigFromAFileOrEmpty) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  auto dir = std::filesystem::temp_directory_path() / ("eggline-sdkcfg-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The temporary streams close at the end of their statements, so the files are complete when
  // FromFile opens them.
  std::ofstream(dir / "ab.json") << R"({"ctlmodule1":{"spin":{"interAdIdx":2}}})";
  std::ofstream(dir / "sdk.json") << R"({"ab_config":"ab.json"})";
  // "ab.json" is found beside the config file that names it, and its text is taken over unchanged.
  EXPECT_EQ(SdkConfig::FromFile(dir / "sdk.json").ab_config, R"({"ctlmodule1":{"spin":{"interAdIdx":2}}})");
  EXPECT_EQ(SdkConfig::FromText(R"({"ab_config":""})").ab_config, "");
  EXPECT_THROW(SdkConfig::FromFile(dir / "missing.json"), SdkConfigError);
  // Files above 1 MiB and things that are not regular files are refused,
  // for the config itself and for the record it names.
  std::ofstream(dir / "big.json") << std::string(SdkConfig::kMaxFileBytes + 1, ' ');
  std::ofstream(dir / "sdk-big.json") << R"({"ab_config":"big.json"})";
  // One byte over the limit, first directly and then through a small config that names the big
  // record; after that a device and a folder, which are not regular files.
  for (const std::filesystem::path& bad : {dir / "big.json", dir / "sdk-big.json", std::filesystem::path("/dev/zero"), dir}) {
    try {
      SdkConfig::FromFile(bad);
      ADD_FAILURE() << "accepted " << bad;
    } catch (const SdkConfigError& e) {
      std::string what = e.what();
      EXPECT_TRUE(what.find("above 1048576 bytes") != std::string::npos ||
                  what.find("not a regular file") != std::string::npos)
          << what;
    }
  }
  std::filesystem::remove_all(dir);
}

class OverlayTest : public PlatformWorld {
 protected:
  void SetUp() override {
    LoadMain();
    // The null leaves the ready time unset, which keeps the readiness sequence out of the ad
    // tests.
    UseSdk(Config(R"({"ready_after":null,"reward_ad":{"seconds":3}})")).SetOverlay(screens::MakeAdOverlay());
  }
  // Looked up afresh on each call, because closing the ad removes the node; null means no ad is
  // showing.
  engine::Node* Overlay() { return world.FindPath("DontDestroyOnLoad/SdkAdOverlay"); }
};

TEST_F(OverlayTest, APlayerSeesTheAdAndClosesItAfterTheCountdown) {
  std::vector<std::string> got;
  ADPresenter::instance()->PlayReward(ADType::BANK, [&](const std::string& r) { got.push_back(r); });
  Seconds(0.6);
  engine::Node* overlay = Overlay();
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->Find("Title")->GetComponent<engine::Text>()->text(), "Advertisement — simulated");
  EXPECT_EQ(overlay->Find("Countdown")->GetComponent<engine::Text>()->text(), "3");
  engine::Node* close = overlay->Find("CloseButton");
  EXPECT_FALSE(close->activeSelf());
  // The countdown showed 3, so 3.1 more seconds run it out and the close button appears.
  Seconds(3.1);
  EXPECT_TRUE(close->activeSelf());
  Seconds(5);
  EXPECT_TRUE(got.empty()) << "the ad waits for the player";
  // This also guards the `close` pointer used next, which points into the overlay.
  ASSERT_NE(Overlay(), nullptr);
  close->GetComponent<engine::Button>()->Press();
  Seconds(0.2);
  EXPECT_EQ(Overlay(), nullptr);
  EXPECT_EQ(got, (std::vector<std::string>{"success"}));
  EXPECT_EQ(world.prefs().GetInt("AdRewardPlayTimes", 0), 2);
}

TEST_F(OverlayTest, StorePageOpensThroughTheHost) {
  PlatformUtil::GetInstance()->OpenGP();
  EXPECT_EQ(PlatformHost::LastUrl(), SimulatedSdk::kStoreUrl);
}

}  // namespace

namespace {
// The label follows the ad: "requesting..." right after the press, "ad on screen" once the overlay
// is up, and the result with the reward count after closing. The 3 seconds let the countdown end,
// since the close button is inactive until then.
TEST_F(OverlayTest, TheTestButtonPlaysARewardedAdEndToEnd) {
  engine::Node* button = platform::AddAdTestButton(world, world.sceneRoot());
  Frames(1);
  button->GetComponent<engine::Button>()->Press();
  engine::Text* label = button->Find("Text")->GetComponent<engine::Text>();
  EXPECT_EQ(label->text(), "requesting...");
  Seconds(0.7);
  EXPECT_EQ(label->text(), "ad on screen");
  ASSERT_NE(Overlay(), nullptr);
  Seconds(3);
  Overlay()->Find("CloseButton")->GetComponent<engine::Button>()->Press();
  Seconds(0.2);
  EXPECT_EQ(label->text(), "ad: success (rewards 1)");
}
}  // namespace

namespace {
TEST(SdkConfigTest, ShippedExamplesParse) {
  auto dir = std::filesystem::path(EGGLINE_TEST_DATA_DIR).parent_path() / "sdk" / "examples";
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    // Files with _record in their names are passed over: they are not read as SDK configs.
    if (entry.path().extension() != ".json" || entry.path().filename().string().find("_record") != std::string::npos)
      continue;
    EXPECT_NO_THROW(SdkConfig::FromFile(entry.path())) << entry.path();
    ++n;
  }
  // Keeps the loop from passing on a folder with nothing to parse.
  EXPECT_GE(n, 5);
  EXPECT_FALSE(SdkConfig::FromFile(dir / "silent.json").ready_after);
}
}  // namespace
