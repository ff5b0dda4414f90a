// The ad facade through the real bridge, with the default platform variant
// and with the simulated SDK driven frame by frame.
#include "platform/ad_presenter.h"

#include "core/event_names.h"
#include "core/save_system.h"
#include "platform/ab_presenter.h"
#include "platform/ad_load_dialog.h"
#include "platform/test_presenter.h"
#include "platform_fixture.h"

namespace {

// Plays rewarded and interstitial ads and checks what the caller hears, in which order, and how
// far the saved play count moves. A call to the presenter goes out through the platform bridge,
// the scripted SDK answers with events as frames are stepped, and the callbacks add their names to
// a Recorder. Tests choose the script with UseSdk; without it the default platform variant
// answers. Most answers need further frames, so a test must step the world before it compares.
struct Recorder {
  std::vector<std::string> calls;
  ADPresenter::ResultCallback result() {
    // The callbacks keep a pointer to this recorder, so it must stay in place for as long as a
    // play can still answer.
    return [this](const std::string& r) { calls.push_back(r); };
  }
  ADPresenter::Action tag(std::string t) {
    return [this, t] { calls.push_back(t); };
  }
};

class AdTest : public PlatformWorld {
 protected:
  void SetUp() override { LoadMain(); }
  ADPresenter& ad() { return *ADPresenter::instance(); }
  int PlayTimes() { return world.prefs().GetInt("AdRewardPlayTimes", 0); }
  size_t LoadDialogs() {
    size_t n = 0;
    // A closed dialog can stay listed until its deferred destroy has run, so one already marked
    // for destruction is not counted.
    for (auto& e : UIPresenter::instance()->OpenDialogs()) n += e.path == AdLoadDialog::Path && !e.dialog->destroyRequested();
    return n;
  }
  // Steps frames until `done` holds (at most `limit` frames); the frame count.
  template <class F>
  int FramesUntil(F done, int limit = 1200) {
    // Frames are counted from 1 and the condition is tested after each step, so success is
    // positive and -1 means the limit ran out. The default of 1200 frames is 20 s of game time.
    for (int i = 1; i <= limit; ++i) {
      world.Step(kFrame);
      if (done()) return i;
    }
    return -1;
  }
  void Reward(Recorder& r, bool withError = false) {
    // The last argument is the error callback, empty unless asked for. It does nothing itself: an
    // "error" in the recorder comes through the result callback, which reports failure only when
    // an error callback was given.
    ad().PlayReward(ADType::BANK, r.result(), r.tag("req"), r.tag("shown"), withError ? [] {} : ADPresenter::Action{});
  }
};

TEST_F(AdTest, DefaultPlatformRewardedPlayCountsTwo) {
  // Created after SetUp has loaded the main scene, because it listens on the bus of the current
  // scene.
  auto* check = EventCounter::On(world, EventName::EV_CHECK_GUIDECASHOUT);
  Recorder r;
  Reward(r);
  // "req" arrives inside the call itself, before any frame has run; the other answers need frames.
  EXPECT_EQ(r.calls, (std::vector<std::string>{"req"}));
  EXPECT_EQ(LoadDialogs(), 1u);
  Frames(5);
  EXPECT_EQ(r.calls, (std::vector<std::string>{"req", "shown", "success"}));
  EXPECT_EQ(PlayTimes(), 2) << "playFinish before close counts twice";
  EXPECT_EQ(check->count, 2);
  EXPECT_EQ(LoadDialogs(), 0u);
  EXPECT_EQ(ad().reportREQ, 1);
  EXPECT_EQ(ad().reportSUCCESS, 1);
  EXPECT_EQ(ad().reportFINISH, 1);
}

TEST_F(AdTest, RewardedCountingFollowsTheEventOrder) {
  // Closing adds one, and a playFinish before it adds one more, however often it is repeated.
  // After the close it adds nothing: show, close, finish gives 1, but show, finish, close gives 2.
  // A failed load adds none and sends no "success".
  struct Case {
    const char* events;
    int added;
    std::vector<std::string> calls;
  } cases[] = {
      {R"(["loadShow","close","playFinish"])", 1, {"req", "shown", "success"}},
      {R"(["loadShow","playFinish","close"])", 2, {"req", "shown", "success"}},
      {R"(["loadShow","close"])", 1, {"req", "shown", "success"}},
      {R"(["loadShow","loadShow","playFinish","playFinish","close"])", 2, {"req", "shown", "success"}},
      {R"(["extraAdShow","close"])", 1, {"req", "shown", "success"}},
      {R"(["loadFail"])", 0, {"req"}},
  };
  for (const Case& c : cases) {
    // Each case restarts from 5 with a reloaded main scene, so counts do not add up across cases:
    // an added 2 must read 7.
    world.prefs().SetInt("AdRewardPlayTimes", 5);
    LoadMain();
    UseSdk(Config(std::string(R"({"ready_after":null,"reward_ad":{"seconds":1,"events":)") + c.events + "}}"));
    Recorder r;
    Reward(r);
    Seconds(3);
    EXPECT_EQ(PlayTimes(), 5 + c.added) << c.events;
    EXPECT_EQ(r.calls, c.calls) << c.events;
    EXPECT_EQ(LoadDialogs(), 0u) << c.events;
  }
}

TEST_F(AdTest, TwoOverlappingRewardedPlaysBothCount) {
  world.prefs().SetInt("AdRewardPlayTimes", 5);
  LoadMain();
  UseSdk(Config(R"({"ready_after":null,"reward_ad":{"seconds":1,"events":["loadShow","close"]}})"));
  Recorder first, second;
  Reward(first);
  // Two frames are far less than the ad's one second, so the first play is still open when the
  // second begins. Each sends only "close", so the total is 5 + 1 + 1 = 7; if the plays shared
  // their state, one would be lost.
  Frames(2);
  Reward(second);  // before the first one closed
  Seconds(4);
  EXPECT_EQ(first.calls.back(), "success");
  EXPECT_EQ(second.calls.back(), "success");
  EXPECT_EQ(PlayTimes(), 7) << "each finished play counts once";
}

TEST_F(AdTest, LoadDialogClosesOnShowAndSuccessArrivesTheFrameAfterClose) {
  UseSdk(Config(R"({"ready_after":null,"reward_ad":{"events":["loadShow","playFinish","close"],"seconds":3}})"));
  Recorder r;
  Reward(r);
  Frames(1);
  EXPECT_EQ(LoadDialogs(), 1u);
  int shownAt = FramesUntil([&] { return r.calls.size() >= 2; });
  ASSERT_GT(shownAt, 0);
  Frames(1);  // the dialog's close runs in the deferred destroy
  EXPECT_EQ(LoadDialogs(), 0u);
  EXPECT_EQ(r.calls.back(), "shown");
  // Advance until the SDK has sent "close"; the caller hears "success" one frame later.
  ASSERT_GT(FramesUntil([&] { return sdk->activeAds() == 0; }), 0);
  EXPECT_EQ(r.calls.size(), 2u) << "not in the frame the SDK sent close";
  Frames(1);
  EXPECT_EQ(r.calls.back(), "success");
  EXPECT_EQ(PlayTimes(), 2);
}

TEST_F(AdTest, LoadFailAnswersErrorOnlyWhenAsked) {
  // With no fill the load fails. The first caller gave no error callback and hears nothing after
  // "req"; the second hears "error". Neither play is counted.
  UseSdk(Config(R"({"ready_after":null,"reward_ad":{"fill":false}})"));
  Recorder quiet, asking;
  Reward(quiet);
  Seconds(1);
  EXPECT_EQ(quiet.calls, (std::vector<std::string>{"req"}));
  EXPECT_EQ(LoadDialogs(), 0u) << "closed at once, not after 10 s";
  Reward(asking, /*withError=*/true);
  Seconds(1);
  EXPECT_EQ(asking.calls, (std::vector<std::string>{"req", "error"}));
  EXPECT_EQ(PlayTimes(), 0);
}

TEST_F(AdTest, SilentSdkLeavesTheCallerWaitingAndTheDialogClosesAfterTenSeconds) {
  UseSdk(Config(R"({"ready_after":null,"reward_ad":{"events":[]}})"));
  Recorder r;
  Reward(r);
  // The two checks stand on either side of the ten-second limit, at 9.5 s and 10.1 s.
  Seconds(9.5);
  EXPECT_EQ(LoadDialogs(), 1u);
  Seconds(0.6);
  EXPECT_EQ(LoadDialogs(), 0u);
  // The dialog's timeout only removes the dialog. It does not report a failure to the caller.
  EXPECT_EQ(r.calls, (std::vector<std::string>{"req"}));
}

TEST_F(AdTest, UnknownAdEventIsLostAndLaterEventsStillRun) {
  // "bogus" stands between the show and the close, so the final "success" proves that an unknown
  // name does not stop the events queued behind it.
  UseSdk(Config(R"({"ready_after":null,"reward_ad":{"events":["loadShow|extra","loadShow","bogus","close"],"seconds":0}})"));
  Recorder r;
  Reward(r);
  Seconds(2);
  EXPECT_EQ(r.calls, (std::vector<std::string>{"req", "shown", "success"}));
}

TEST_F(AdTest, InterstitialNeedsAControlThatAllowsIt) {
  Recorder r;
  // Asked directly, a common control without settings throws. Here the caller gets a plain false
  // and no callback runs.
  EXPECT_FALSE(ad().PlayInters(ADType::SPIN, r.result())) << "a common control has no settings";
  Frames(3);
  EXPECT_TRUE(r.calls.empty());

  AbCtlCtg rec;
  rec.ctlmodule1 = nlohmann::json::parse(R"({"spin":{"interAdIdx":3,"interAdFreq":[2],"hasTimeVal":-1}})")
                       .get<CommonAdCtg>();
  ABPresenter::instance()->SetOnLineAbCtlCtg(rec);
  UseSdk(Config(R"({"ready_after":null,"inter_ad":{"events":["loadShow","close"],"seconds":1}})"));
  std::vector<bool> played;
  for (int spin = 0; spin < 8; ++spin) {
    // A new control for each spin still gives plays on spins 3, 5 and 8, the same as one control
    // asked eight times, because the pacing counters are kept in the prefs.
    played.push_back(ad().PlayInters(ADType::SPIN, r.result(), {}, {}, std::make_shared<ABCommonInterCtl>(ABType::SPIN)));
    // Two seconds let a one-second ad close before the next spin, so plays do not overlap.
    Seconds(2);
  }
  EXPECT_EQ(played, (std::vector<bool>{false, false, true, false, true, false, false, true}));
  EXPECT_EQ(r.calls, (std::vector<std::string>(3, "success")));
  EXPECT_EQ(PlayTimes(), 3);
  EXPECT_EQ(LoadDialogs(), 0u) << "interstitials show no loading dialog";
  // The play leaves its time under its own kind, which gives later cool-down checks something to
  // measure from.
  EXPECT_GT(ABPresenter::instance()->GetInterAdTime(ABType::SPIN), 0);
}

TEST_F(AdTest, InterstitialPlayFinishAndCloseBothCount) {
  UseSdk(Config(R"({"ready_after":null,"inter_ad":{"events":["loadShow","playFinish","close"],"seconds":1}})"));
  Recorder r;
  // No control is passed here, so pacing plays no part and the ad is requested at once.
  ad().PlayInterAd(ADType::BINGO, r.result(), r.tag("req"), r.tag("shown"));
  Seconds(3);
  EXPECT_EQ(r.calls, (std::vector<std::string>{"req", "shown", "success"}));
  EXPECT_EQ(PlayTimes(), 2);
}

TEST_F(AdTest, StartInterstitialOnTheSecondLaunchInNormalMode) {
  // The scene builder reads this hook on each load, so it must be set before launch(). The load in
  // SetUp ran without it and does not count as a launch.
  mainExtra = [](engine::World& w, engine::Node* root) { w.CreateNode("StartInter", root)->AddComponent<MainGameInterAD>(); };
  world.prefs().SetString("defaultAbCtg", R"({"ctlmodule1":{"startInterAd":{"interAdIdx":2}}})");
  UseSdk(Config(R"({"ready_after":null,"inter_ad":{"events":["loadShow","close"],"seconds":1}})"));
  world.prefs().SetInt("isAudit", 1);
  auto launch = [&] {
    LoadMain();
    Seconds(3);
    // The time is written when the ad closes, so an empty string means that no start interstitial
    // finished in this launch.
    return world.prefs().GetString("Abctrl_LastGameEnterInterTime", "");
  };
  EXPECT_EQ(launch(), "") << "first launch";
  std::string saved = launch();
  ASSERT_FALSE(saved.empty()) << "second launch";
  // A launch runs for 3 s in all, so the saved time can lag the clock by up to that much.
  EXPECT_NEAR(std::stoll(saved), fakeClock->UnixSeconds(), 3) << "saved at close";
  world.prefs().SetInt("isAudit", 0);
  // Without this delete the time from the second launch would still be there and look like a new
  // play.
  world.prefs().DeleteKey("Abctrl_LastGameEnterInterTime");
  EXPECT_EQ(launch(), "") << "review mode shows none";
}

}  // namespace
