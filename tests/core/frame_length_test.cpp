// Game time is exact whatever the frame length: chains of delayed calls,
// timers, tweens, fixed steps and components updated every 1/60 s run at the
// same game times with 1/60 s frames as with frames of 0.25 s or 1 s.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/extend_utils.h"
#include "core/fbehaviour.h"
#include "core/timer_manager.h"
#include "engine/clock.h"
#include "engine/scheduler.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "support/world_fixture.h"

namespace {

struct Log {
  std::vector<std::string> lines;
  void Add(const std::string& what, double t) { lines.push_back(what + "@" + std::to_string(t)); }
};

// Counts fixed steps and starts a chain from the 7th.
struct Stepper : FBehaviour {
  Log* log = nullptr;
  int steps = 0;
  void FixedUpdate(float) override {
    if (++steps != 7) return;
    log->Add("fixed7", world()->time());
    ExtendUtils::DoDelayCallBack(this, 0.05f, [this] { log->Add("after-fixed", world()->time()); });
  }
};

// Updated every 1/60 s: counts down 0.3 s of game time once started.
struct Countdown : FBehaviour {
  Countdown() { updateEverySixtieth_ = true; }
  Log* log = nullptr;
  double left = -1;
  void Update(float dt) override {
    if (left < 0) return;
    left -= dt;
    if (left <= 1e-6) {
      left = -1;
      log->Add("countdown", world()->time());
      ExtendUtils::DoDelayCallBack(this, 0, [this] { log->Add("next-sixtieth", world()->time()); });
    }
  }
};

// The same little game with frames of `frame` seconds; every callback logs
// its game time and the clock's milliseconds.
std::vector<std::string> Play(double frame) {
  engine::World world;
  auto clock = std::make_unique<engine::FakeClock>(0);
  engine::FakeClock* fake = clock.get();
  world.SetClock(std::move(clock));
  Log log;
  engine::Node* n = world.CreateNode("n");
  auto* stepper = n->AddComponent<Stepper>();
  stepper->log = &log;
  auto* countdown = n->AddComponent<Countdown>();
  countdown->log = &log;
  auto stamp = [&](const std::string& what) {
    log.Add(what, world.time());
    log.lines.back() += " clock " + std::to_string(fake->UnixMillis());
  };

  // A chain of waits: each link starts at the one before's time.
  ExtendUtils::DoDelayCallBack(stepper, 0.3f, [&] {
    stamp("wait1");
    ExtendUtils::DoDelayCallBack(stepper, 0.45f, [&] {
      stamp("wait2");
      ExtendUtils::DoDelayCallBack(stepper, 0, [&] { stamp("wait3-zero"); });
      countdown->left = 0.3;
    });
  });
  // A tween whose completion starts a tween and a wait.
  world.tweens().MoveX(n, 10, 0.7f).OnComplete([&] {
    stamp("tween1");
    world.tweens().Wait(n, 0.2f).OnComplete([&] { stamp("tween2"); });
    ExtendUtils::DoDelayCallBack(stepper, 0.1f, [&] { stamp("wait-from-tween"); });
  });
  // A sequence with a callback step.
  world.tweens().Sequence(n).AppendInterval(0.35f).AppendCallback([&] { stamp("seq-callback"); });
  // A timer: every 0.4 s, three runs.
  TimerManager::Instance().CallActionDelta([&] { stamp("timer"); }, 0.4f, 3);

  const double end = 3.0;
  for (int i = 1; static_cast<double>(i) * frame <= end + 1e-9; ++i) world.StepTo(static_cast<double>(i) * frame);
  return log.lines;
}

TEST(FrameLength, CallbacksRunAtTheSameGameTimesWithShortAndLongFrames) {
  const auto sixtieths = Play(1.0 / 60.0);
  ASSERT_GE(sixtieths.size(), 12u);
  for (double frame : {0.25, 0.5, 1.0}) EXPECT_EQ(Play(frame), sixtieths) << "frames of " << frame << " s";
}

}  // namespace
