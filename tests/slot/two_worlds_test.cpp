// Two games in one process share nothing: each world has its own services,
// hooks, platform bridge, reports, device settings, SDK and saved keys, so
// playing one leaves the other exactly as it was.
#include <gtest/gtest.h>

#include "analytics/report.h"
#include "core/fbehaviour.h"
#include "economy/player.h"
#include "game_fixture.h"
#include "platform/loading_scene.h"
#include "platform/platform_host.h"
#include "platform/platform_util.h"
#include "platform/sdk_gaming.h"
#include "support/temp_dir.h"

namespace {

// What one world shows of itself through the game's static look-ups.
struct Seen {
  GameModule* game = nullptr;
  UIPresenter* ui = nullptr;
  SDKGaming* gaming = nullptr;
  PlatformUtil* util = nullptr;
  IReportChannel* channel = nullptr;
  LoadingScene* loading = nullptr;
  double playTime = 0;
  std::string language;
  std::string lastUrl;
  int frameRate = 0;
  const PlayerDevice* device = nullptr;

  static Seen Of(GameSession& s) {
    engine::World::Scope in(s.world);
    Seen v;
    v.game = GameModule::instance();
    v.ui = UIPresenter::instance();
    v.gaming = SDKGaming::instance();
    v.util = PlatformUtil::GetInstance();
    v.channel = Report::Channel();
    v.loading = LoadingScene::current();
    v.playTime = Report::PlayTimeThisRun();
    v.language = FBehaviour::CurrentLanguage();
    v.lastUrl = PlatformHost::LastUrl();
    v.frameRate = DeviceSettings::Current().targetFrameRate;
    v.device = &Player::Device();
    return v;
  }
};

size_t Lines(const std::filesystem::path& file) {
  std::ifstream in(file);
  size_t n = 0;
  for (std::string line; std::getline(in, line);) n += !line.empty();
  return n;
}

}  // namespace

TEST(TwoWorlds, PlayingOneGameOnTheThreadLeavesTheOtherUntouched) {
  Utils::SetSeed(77);
  TempDir dir;
  GameSession a(dir.path / "a.jsonl");
  GameSession b(dir.path / "b.jsonl");
  ASSERT_EQ(a.world.activeSceneName(), "MainGame");
  ASSERT_EQ(b.world.activeSceneName(), "MainGame");
  ASSERT_TRUE(a.RunToIdle());
  ASSERT_TRUE(b.RunToIdle());

  const Seen aBefore = Seen::Of(a), bBefore = Seen::Of(b);
  ASSERT_NE(aBefore.game, nullptr);
  EXPECT_NE(aBefore.game, bBefore.game);
  EXPECT_NE(aBefore.ui, bBefore.ui);
  EXPECT_NE(aBefore.gaming, bBefore.gaming);
  EXPECT_NE(aBefore.util, bBefore.util);
  EXPECT_EQ(aBefore.channel, aBefore.util) << "each world's reports go to its own bridge";
  EXPECT_EQ(bBefore.channel, bBefore.util);
  EXPECT_NE(aBefore.device, bBefore.device);
  const auto bKeys = b.Snapshot();
  const size_t bEvents = Lines(dir.path / "b.jsonl");
  const int bSdkEvents = b.sdk->eventsWritten();
  ASSERT_GT(bEvents, 0u) << "the start-up reports";

  // Play A: spins, its language, a link, its device settings.
  for (int spin = 0; spin < 3; ++spin) {
    ASSERT_TRUE(a.Tap(a.Path("btnSpin"))["ok"].get<bool>()) << spin;
    ASSERT_TRUE(a.RunToIdle()) << spin;
  }
  {
    engine::World::Scope in(a.world);
    FBehaviour::ChangeLanguage("de");
    PlatformHost::OpenURL("https://example.org/a");
    DeviceSettings::Current().targetFrameRate = 30;
  }
  a.Advance(Player::kGameTimeTick + 1);  // a play-time report of A

  const Seen aAfter = Seen::Of(a), bAfter = Seen::Of(b);
  EXPECT_EQ(a.prefs().GetInt("TotalSpinNum"), 3);
  EXPECT_GT(aAfter.playTime, aBefore.playTime);
  EXPECT_EQ(aAfter.language, "de");
  EXPECT_EQ(aAfter.lastUrl, "https://example.org/a");
  EXPECT_GT(Lines(dir.path / "a.jsonl"), 0u);

  // B: the same keys, reports, SDK messages, services and settings.
  EXPECT_EQ(b.Snapshot(), bKeys);
  EXPECT_EQ(Lines(dir.path / "b.jsonl"), bEvents);
  EXPECT_EQ(b.sdk->eventsWritten(), bSdkEvents);
  EXPECT_EQ(bAfter.game, bBefore.game);
  EXPECT_EQ(bAfter.ui, bBefore.ui);
  EXPECT_EQ(bAfter.gaming, bBefore.gaming);
  EXPECT_EQ(bAfter.util, bBefore.util);
  EXPECT_EQ(bAfter.channel, bBefore.channel);
  EXPECT_EQ(bAfter.loading, bBefore.loading);
  EXPECT_EQ(bAfter.playTime, bBefore.playTime);
  EXPECT_EQ(bAfter.language, bBefore.language);
  EXPECT_EQ(bAfter.lastUrl, bBefore.lastUrl);
  EXPECT_EQ(bAfter.frameRate, 60);
  EXPECT_TRUE(b.Dialogs().empty());

  // B plays on from where it was: its first spin is its first.
  ASSERT_TRUE(b.Tap(b.Path("btnSpin"))["ok"].get<bool>());
  ASSERT_TRUE(b.RunToIdle());
  EXPECT_EQ(b.prefs().GetInt("TotalSpinNum"), 1);
  EXPECT_EQ(a.prefs().GetInt("TotalSpinNum"), 3);
  EXPECT_GT(Lines(dir.path / "b.jsonl"), bEvents);
}
