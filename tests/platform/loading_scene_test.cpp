// Start-up: the loading scene with the simulated SDK, frame by frame.
#include "platform/loading_scene.h"

#include "audio/audio_helper.h"
#include "core/event_names.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "core/constants.h"
#include "platform/platform_host.h"
#include "platform_fixture.h"

namespace {

// Runs the loading scene against a scripted SDK and measures in game time when the main scene
// takes over. Two things must settle: the audit answer, from the SDK's readiness or a successful
// attribution, and the ad preload. The bar then finishes in about 1.2 s, or runs its full 20 s if
// they never do. Launch must come first in a test, since it installs the SDK and then loads the
// scene.
class LoadingTest : public PlatformWorld {
 protected:
  // Starts the game as the executable does: SDK first, then the loading scene.
  void Launch(const std::string& sdkJson) {
    // Kept as a member so that a test can read back the events the SDK wrote.
    events = TempFile("events.jsonl");
    UseSdk(Config(sdkJson), events);
    world.LoadSceneNow("LoadingScene");
  }
  // Game time from launch until "MainGame" is the active scene (-1: never).
  double TimeToMain(double limit = 30) {
    // Counts from this call, not from Launch. A test that has already stepped 4.9 s must add them
    // to the result.
    double start = world.time();
    while (world.time() - start < limit) {
      world.Step(kFrame);
      if (world.activeSceneName() == "MainGame") return world.time() - start;
    }
    return -1;
  }
  std::string Label() { return world.FindPath("LoadingScene/Canvas/ProgressText")->GetComponent<engine::Text>()->text(); }
  std::filesystem::path events;
};

TEST_F(LoadingTest, HealthySdkFinishesWithinOnePointTwoSecondsOfBothFlags) {
  // Ready at 1.0 (EV_AUDIT after the merge); the preload answers 0.5 s later.
  Launch(R"({"ready_after":1.0,"attribution":{"after":null},"preload":{"after":0.5}})");
  EXPECT_EQ(Label(), "0%");
  double t = TimeToMain();
  // Ready at 1.0 s, preload answered 0.5 s later, then 1.2 s for the bar: about 2.7 s.
  EXPECT_NEAR(t, 1.5 + 1.2, 0.1);
  EXPECT_NE(SDKGaming::instance(), nullptr);
  EXPECT_EQ(world.prefs().GetInt("isAudit", -1), 1);
}

TEST_F(LoadingTest, TheLoadingSceneCreatesTheSoundServiceThatLivesOnInTheGame) {
  Launch(R"({"ready_after":1.0,"attribution":{"after":null},"preload":{"after":0.5}})");
  world.Step(kFrame);
  AudioHelper* sound = AudioHelper::Instance();
  ASSERT_NE(sound, nullptr) << "the loading screen already plays sounds";
  EXPECT_NE(world.FindPath("DontDestroyOnLoad/AudioHelper"), nullptr);
  ASSERT_GT(TimeToMain(), 0);
  world.Step(kFrame);
  // Comparing the pointer also catches a main scene that replaces the service with one of its own.
  EXPECT_EQ(AudioHelper::Instance(), sound) << "the same service after the scene load";
}

TEST_F(LoadingTest, SilentSdkWaitsTwentySeconds) {
  Launch(R"({"ready_after":null,"attribution":{"after":null},"preload":{"after":null}})");
  Seconds(10);
  // Half of the 20 s has passed. The label drops the fraction, so a bar a hair below 50 reads 49%.
  EXPECT_TRUE(Label() == "49%" || Label() == "50%") << Label();
  double t = TimeToMain();
  EXPECT_NEAR(t, 10, 0.1);
  // -1 is the fallback, so nothing was written to the prefs during this start.
  EXPECT_EQ(world.prefs().GetInt("isAudit", -1), -1) << "review mode on a first start";
}

TEST_F(LoadingTest, FlagsAtFiveSecondsFinishAtAboutSixPointTwo) {
  // Attribution success settles the audit at 5 s; the SDK's readiness (and
  // with it the preload) comes at 4.5 s, but its A/B text is empty.
  Launch(R"({"ready_after":4.5,"ab_config":"","attribution":{"after":5.0},"preload":{"after":0.2}})");
  // At 4.9 s the preload is done (4.5 + 0.2 = 4.7 s) but the attribution is not due until 5.0 s,
  // so exactly one of the two flags is set.
  Seconds(4.9);
  EXPECT_FALSE(LoadingScene::current()->auditReqSuccess());
  EXPECT_TRUE(LoadingScene::current()->preAdDone());
  double t = TimeToMain();
  // The later flag decides: 5.0 + 1.2 = 6.2 s.
  EXPECT_NEAR(4.9 + t, 6.2, 0.1);
  EXPECT_EQ(world.prefs().GetInt("isAudit", -1), 1);
}

TEST_F(LoadingTest, LabelShowsWholePercentsAndTheMarkerFollowsTheBar) {
  Launch(R"({"ready_after":null,"attribution":{"after":null}})");
  engine::Node* icon = world.FindPath("LoadingScene/Canvas/Slider/Icon/progressIcon");
  ASSERT_NE(icon, nullptr);
  float x0 = icon->rect().anchoredPosition.x;
  for (int i = 0; i < 30; ++i) {
    // 30 steps of 0.37 s make 11.1 s, well short of the 20 s wait, so the loading scene and its
    // nodes are still there throughout.
    Seconds(0.37);
    std::string label = Label();
    ASSERT_EQ(label.back(), '%');
    EXPECT_EQ(label.find('.'), std::string::npos) << label;
    float value = world.FindPath("LoadingScene/Canvas/Slider")->GetComponent<engine::Slider>()->value();
    EXPECT_EQ(label, std::to_string(static_cast<int>(value)) + "%");
    // The marker travels 820 units over the whole bar, so at 50 it stands 410 to the right of its
    // start.
    EXPECT_NEAR(icon->rect().anchoredPosition.x, x0 + 820 * value / 100, 0.5);
  }
}

TEST_F(LoadingTest, ASecondAuditAfterTheSwitchStartsNothingNew) {
  Launch(R"({"ready_after":0.5,"attribution":{"after":1.0},"preload":{"after":0.1}})");
  // Both flags are set at 0.5 + 0.1 = 0.6 s, so the bar is already finishing. The attribution
  // answer at 1.0 s falls inside that run, which ends at 1.8 s; a restart would move the end to
  // about 2.2 s.
  Seconds(0.7);
  ASSERT_TRUE(LoadingScene::current()->finishing());
  double t = TimeToMain();
  EXPECT_NEAR(0.7 + t, 0.6 + 1.2, 0.1) << "the later attribution answer does not restart the bar";
}

TEST_F(LoadingTest, AttributionFailureOnlyLogsAndTheBarWaits) {
  // The SDK never gets ready and the attribution fails, so nothing settles the audit and the full
  // 20 s pass.
  Launch(R"({"ready_after":null,"attribution":{"after":0.5,"result":"fail"},"preload":{"after":0.1}})");
  engine::LogCapture log;
  double t = TimeToMain();
  EXPECT_TRUE(log.Contains("归因注册失败"));
  EXPECT_NEAR(t, 20, 0.1);
}

TEST_F(LoadingTest, AppStartupIsReportedFirstOnceAndThenZero) {
  Launch(R"({})");
  ASSERT_GT(TimeToMain(), 0);
  // The second load uses the same prefs and the same events file, so it stands for a later start
  // of an installed game.
  world.LoadSceneNow("LoadingScene");
  ASSERT_GT(TimeToMain(), 0);
  std::vector<std::string> firsts;
  for (auto& l : ReadLines(events))
    if (l["name"] == "app_startup") firsts.push_back(l["params"]["first"]);
  EXPECT_EQ(firsts, (std::vector<std::string>{"1", "0"}));
}

TEST_F(LoadingTest, LegalLinksOpenTheirDocuments) {
  Launch(R"({})");
  LoadingContract::OpenLink("privacy");
  EXPECT_EQ(PlatformHost::LastUrl(), Constants::URL::URL_PRIVACY());
  // A second document is opened because one check alone would also pass if each name led to the
  // same address.
  LoadingContract::OpenLink("user");
  EXPECT_EQ(PlatformHost::LastUrl(), Constants::URL::URL_USER());
  engine::Text* notice = world.FindPath("LoadingScene/Canvas/Contract")->GetComponent<engine::Text>();
  EXPECT_NE(notice->plainText().find("Privacy Policy"), std::string::npos);
}

}  // namespace
