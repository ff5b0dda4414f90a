/*
 * Lets a World's TweenManager run through simulated time and checks the values it writes into
 * nodes, the moments its callbacks fire and when tweens end. Seconds passes time in frames of 0.25
 * s, while world.Step makes one frame of a chosen length where a frame boundary matters. Expected
 * values mostly come from linear tweens, so they follow directly from elapsed time over duration.
 * Many tests end with ActiveCount to show that finished, killed or orphaned tweens are really
 * gone.
 */
#include "engine/tween.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/node.h"
#include "engine/scheduler.h"
#include "engine/world.h"
#include "support/world_fixture.h"

using engine::Ease;
using engine::LoopType;
using engine::Vec2;

class TweenTest : public WorldTest {
 protected:
  engine::TweenManager& tweens() { return world.tweens(); }
  engine::Node* n = Make("n");
  float x() const { return n->rect().anchoredPosition.x; }
  // A quarter second is exact in binary, so sums such as 0.75 carry no rounding error and values
  // can be compared tightly.
  void Seconds(double s) { world.Advance(s, 0.25f); }
};

TEST_F(TweenTest, EasingsReachTheirEndValueExactly) {
  struct Case {
    Ease ease;
    // InQuad gives 0.5 * 0.5 = 0.25, so 25, and OutQuad mirrors it to 75. The Back easings leave
    // the range: InBack first dips below the start and OutBack passes the end by the same 8.7698.
    // Default is expected to match OutQuad here.
    float half;  // x at half time, moving 0 -> 100
  } cases[] = {{Ease::Linear, 50},      {Ease::InQuad, 25},         {Ease::OutQuad, 75},
               {Ease::Default, 75},     {Ease::InOutQuad, 50},      {Ease::InBack, -8.7698f},
               {Ease::OutBack, 108.7698f}};
  for (auto& c : cases) {
    // Every case reuses the same node, so the start is set again. Moving y from 7 to -50 checks
    // the second axis as well.
    n->rect().anchoredPosition = {0, 7};
    tweens().Move(n, {100, -50}, 1.f).SetEase(c.ease);
    Seconds(0.5);
    EXPECT_NEAR(x(), c.half, 1e-3) << static_cast<int>(c.ease);
    Seconds(0.5);
    EXPECT_EQ(n->rect().anchoredPosition, (Vec2{100, -50})) << static_cast<int>(c.ease);
    EXPECT_EQ(tweens().ActiveCount(), 0u);
  }
}

TEST_F(TweenTest, EachKindDrivesItsField) {
  n->alpha = 1;
  tweens().Scale(n, 2.f, 0.5f).SetEase(Ease::Linear);
  tweens().Rotate(n, 90.f, 0.5f).SetEase(Ease::Linear);
  tweens().Fade(n, 0.f, 0.5f).SetEase(Ease::Linear);
  tweens().MoveY(n, 40.f, 0.5f).SetEase(Ease::Linear);
  float value = -1;
  // A tween without a target node only hands its value to the callback.
  tweens().Value(nullptr, 10, 20, 0.5f, [&](float v) { value = v; }).SetEase(Ease::Linear);
  // Half of the 0.5 s duration, so each field is midway: scale 1 to 2 gives 1.5, and 10 to 20
  // gives 15.
  Seconds(0.25);
  EXPECT_FLOAT_EQ(n->rect().localScale.x, 1.5f);
  EXPECT_FLOAT_EQ(n->rect().rotationZ, 45.f);
  EXPECT_FLOAT_EQ(n->alpha, 0.5f);
  EXPECT_FLOAT_EQ(n->rect().anchoredPosition.y, 20.f);
  EXPECT_FLOAT_EQ(value, 15.f);
  Seconds(0.25);
  EXPECT_EQ(n->rect().localScale, (Vec2{2, 2}));
  EXPECT_EQ(n->rect().rotationZ, 90.f);
  EXPECT_EQ(n->alpha, 0.f);
  EXPECT_EQ(value, 20.f);
}

TEST_F(TweenTest, CurveKeysShapeTheTween) {
  // A punch: up to the end value at half time and back to the start.
  engine::AnimationCurve punch{{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}};
  EXPECT_FLOAT_EQ(punch.Evaluate(0.25f), 0.5f);
  // Times outside the keys take the value of the nearest end key, which is 0 on both sides.
  EXPECT_FLOAT_EQ(punch.Evaluate(-1), 0.f);
  EXPECT_FLOAT_EQ(punch.Evaluate(2), 0.f);
  engine::AnimationCurve ramp{{0, 0, 2, 2}, {1, 1, 0, 0}};  // steep start, flat end
  // A straight line would be at 0.25 here; the starting slope of 2 lifts the curve above it.
  EXPECT_GT(ramp.Evaluate(0.25f), 0.25f);
  tweens().Scale(n, 2.f, 1.f).SetEase(punch);
  Seconds(0.5);
  EXPECT_FLOAT_EQ(n->rect().localScale.x, 2.f);
  // The curve is back at 0 when time runs out, so the tween finishes at its start scale 1 and not
  // at its target 2.
  Seconds(0.5);
  EXPECT_FLOAT_EQ(n->rect().localScale.x, 1.f);
}

TEST_F(TweenTest, SequenceHandsLeftoverTimeOnAndNeverDrifts) {
  auto seq = tweens().Sequence(n);
  // Each step adds 10 in 0.1 s, so the whole sequence moves at a steady 100 units per second.
  for (int i = 0; i < 10; ++i) seq.Append(tweens().MoveX(n, 10, 0.1f).SetRelative().SetEase(Ease::Linear));
  double doneAt = -1;
  seq.OnComplete([&] { doneAt = world.time(); });
  // Appended tweens belong to the sequence and are not counted on their own.
  EXPECT_EQ(tweens().ActiveCount(), 1u);
  double previous = 0;
  // The limit of 2 s ends the loop if the sequence never completes.
  while (doneAt < 0 && world.time() < 2) {
    previous = world.time();
    // 0.037 does not divide 0.1, so frames straddle the step ends. The third frame runs from 0.074
    // to 0.111, and its last 0.011 s must go to the second step or x would fall behind.
    world.Step(0.037f);
    if (doneAt < 0) {
      EXPECT_NEAR(x(), 100 * world.time(), 1e-3) << world.time();
    }
  }
  // 27 frames reach 0.999 s and the 28th reaches 1.036 s, so completion belongs to the frame that
  // crosses 1 s.
  EXPECT_LT(previous, 1.0);
  EXPECT_GE(doneAt, 1.0);
  EXPECT_FLOAT_EQ(x(), 100.f);
  EXPECT_EQ(tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, SequenceRunsIntervalsAndCallbacksInOrder) {
  std::vector<std::string> log;
  tweens()
      .Sequence(n)
      .AppendCallback([&] { log.push_back("a@" + std::to_string(world.time())); })
      .AppendInterval(0.5f)
      .AppendCallback([&] { log.push_back("b@" + std::to_string(world.time())); })
      .Append(tweens().Fade(n, 0, 0.25f))
      .AppendCallback([&] { log.push_back("c@" + std::to_string(world.time())); });
  // The first frame already ends at 0.25, yet "a" must report 0: world.time() inside a callback is
  // the callback's own moment, not the end of the frame.
  Seconds(1);
  // Each callback runs at its own moment of game time, inside the frame.
  EXPECT_EQ(log, (std::vector<std::string>{"a@0.000000", "b@0.500000", "c@0.750000"}));
}

TEST_F(TweenTest, LoopsRestartAndYoyoCarryTheLeftover) {
  int steps = 0;
  bool done = false;
  tweens().MoveX(n, 10, 1.f).SetEase(Ease::Linear).SetLoops(3, LoopType::Yoyo).OnStepComplete([&] { ++steps; }).OnComplete([&] { done = true; });
  // Halfway through the second loop, which runs back from 10 to 0, so x is 5. The third runs
  // forward again and is at 7.5 after 2.75 s.
  Seconds(1.5);
  EXPECT_FLOAT_EQ(x(), 5.f);
  Seconds(0.5);
  EXPECT_FLOAT_EQ(x(), 0.f);
  Seconds(0.75);
  EXPECT_FLOAT_EQ(x(), 7.5f);
  EXPECT_FALSE(done);
  Seconds(0.25);
  EXPECT_TRUE(done);
  // The last loop counts as a step too, in addition to firing OnComplete.
  EXPECT_EQ(steps, 3);
  EXPECT_FLOAT_EQ(x(), 10.f);

  engine::Node* r = Make("r");
  tweens().MoveX(r, 10, 1.f).SetEase(Ease::Linear).SetLoops(2);
  world.Step(1.25f);  // one frame across the loop boundary
  // The 0.25 s left after the first loop is spent in the second, which restarts from 0.
  EXPECT_FLOAT_EQ(r->rect().anchoredPosition.x, 2.5f);

  auto forever = tweens().Rotate(r, 360, 0.5f).SetLoops(-1);
  Seconds(100);
  EXPECT_TRUE(forever.IsActive());
  forever.Complete();  // no end to jump to
  EXPECT_TRUE(forever.IsActive());
}

TEST_F(TweenTest, DelayWaitsAndStartValueIsReadWhenItStarts) {
  tweens().MoveX(n, 10, 1.f).SetEase(Ease::Linear).SetDelay(0.5f);
  Seconds(0.25);
  n->rect().anchoredPosition.x = 6;  // moved while the tween waits
  Seconds(0.25);
  EXPECT_FLOAT_EQ(x(), 6.f);
  // The move runs from 6 to 10, so half its duration gives 8. A start value read at creation would
  // have given 5.
  Seconds(0.5);
  EXPECT_FLOAT_EQ(x(), 8.f);
}

TEST_F(TweenTest, TweenCreatedDuringAFrameStartsCountingNextFrame) {
  struct Starter : engine::Component {
    bool done = false;
    void Update(float) override {
      // Update runs every frame, but only one tween is wanted.
      if (done) return;
      done = true;
      world()->tweens().MoveX(node(), 10, 1.f).SetEase(Ease::Linear);
    }
  };
  n->AddComponent<Starter>();
  // The tween is born during this frame and gets none of its 0.25 s; the next frame moves it by a
  // quarter of 10.
  world.Step(0.25f);
  EXPECT_FLOAT_EQ(x(), 0.f);
  world.Step(0.25f);
  EXPECT_FLOAT_EQ(x(), 2.5f);
}

TEST_F(TweenTest, PauseAndResumePerTarget) {
  engine::Node* other = Make("other");
  tweens().MoveX(n, 10, 1.f).SetEase(Ease::Linear);
  tweens().Fade(n, 0, 1.f).SetEase(Ease::Linear);
  tweens().MoveX(other, 10, 1.f).SetEase(Ease::Linear);
  Seconds(0.25);
  // The result is the number of tweens affected: the move and the fade on this node, not the move
  // on the other one.
  EXPECT_EQ(tweens().PauseTarget(n), 2);
  Seconds(0.5);
  EXPECT_FLOAT_EQ(x(), 2.5f);
  EXPECT_FLOAT_EQ(n->alpha, 0.75f);
  // The other node kept running for 0.75 s in total. After the resume, the paused tweens go on
  // from 0.25 s and do not catch up.
  EXPECT_FLOAT_EQ(other->rect().anchoredPosition.x, 7.5f);
  tweens().ResumeTarget(n);
  Seconds(0.25);
  EXPECT_FLOAT_EQ(x(), 5.f);
  // Killing leaves the value where it was, so x stays at 5.
  EXPECT_EQ(tweens().KillTarget(n), 2);
  Seconds(1);
  EXPECT_FLOAT_EQ(x(), 5.f);
  EXPECT_EQ(tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, CompleteJumpsToTheEndAndFiresOnce) {
  int completions = 0;
  auto h = tweens().MoveX(n, 10, 1.f).SetDelay(3).OnComplete([&] { ++completions; });
  // Works even though the 3 s delay has not run out.
  h.Complete();
  EXPECT_FLOAT_EQ(x(), 10.f);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(h.IsActive());
  h.Complete();
  h.Kill();
  h.SetEase(Ease::InBack).OnComplete([] { FAIL(); });  // all no-ops now
  Seconds(2);
  EXPECT_EQ(completions, 1);

  // A yoyo with an even count ends where it began; a sequence runs its remaining steps.
  n->rect().anchoredPosition.x = 0;
  tweens().MoveX(n, 10, 1.f).SetLoops(2, LoopType::Yoyo).Complete();
  EXPECT_FLOAT_EQ(x(), 0.f);
  std::vector<int> steps;
  auto seq = tweens().Sequence(n);
  seq.AppendCallback([&] { steps.push_back(1); })
      .AppendInterval(5)
      .Append(tweens().Fade(n, 0.25f, 1))
      .AppendCallback([&] { steps.push_back(2); });
  // Enough for the first callback but not for the 5 s interval. Complete must then run what is
  // left without repeating the first callback.
  Seconds(1);
  seq.Complete();
  EXPECT_EQ(steps, (std::vector<int>{1, 2}));
  EXPECT_FLOAT_EQ(n->alpha, 0.25f);
  EXPECT_EQ(tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, KillStopsWithoutCallbacks) {
  bool called = false;
  auto h = tweens().MoveX(n, 10, 1.f).SetEase(Ease::Linear).OnComplete([&] { called = true; }).OnUpdate([&] {});
  Seconds(0.5);
  h.Kill();
  EXPECT_FALSE(h.IsActive());
  Seconds(1);
  // Killed at half time, the move neither goes on nor jumps to its end.
  EXPECT_FLOAT_EQ(x(), 5.f);
  EXPECT_FALSE(called);
}

TEST_F(TweenTest, DestroyedTargetKillsItsTweensWithoutCallbacks) {
  bool called = false;
  engine::Node* child = n->AddChild("child");
  auto a = tweens().MoveX(n, 10, 1.f).OnComplete([&] { called = true; });
  auto b = tweens().Fade(child, 0, 1.f).OnComplete([&] { called = true; });
  auto seq = tweens().Sequence(child).AppendInterval(0.5f).AppendCallback([&] { called = true; });
  Seconds(0.25);
  // Destroying the parent takes the child with it, so the fade and the sequence bound to the child
  // must die as well.
  world.Destroy(n);
  EXPECT_FALSE(a.IsActive());
  EXPECT_FALSE(b.IsActive());
  EXPECT_FALSE(seq.IsActive());
  Seconds(2);
  EXPECT_FALSE(called);
  EXPECT_EQ(tweens().ActiveCount(), 0u);

  // Destroyed by its own update callback, during a frame: no completion follows.
  engine::Node* m = Make("m");
  int updates = 0;
  tweens().MoveX(m, 10, 0.5f).OnUpdate([&] {
    ++updates;
    world.Destroy(m);
  }).OnComplete([&] { called = true; });
  Seconds(1);
  EXPECT_EQ(updates, 1);
  EXPECT_FALSE(called);
}

TEST_F(TweenTest, SequenceStepWithADestroyedTargetIsSkippedButKeepsTime) {
  engine::Node* gone = Make("gone");
  std::vector<double> at;
  // The sequence itself has no target, so it outlives the node. The dead step still takes up its
  // 0.5 s, and its OnComplete must not run or -1 would be logged first.
  tweens()
      .Sequence()
      .Append(tweens().Fade(gone, 0, 0.5f).OnComplete([&] { at.push_back(-1); }))
      .AppendCallback([&] { at.push_back(world.time()); });
  world.Destroy(gone);
  Seconds(1);
  EXPECT_EQ(at, (std::vector<double>{0.5}));
}

TEST_F(TweenTest, EndlessDecorationsAdvanceAtTheFrameEndOnly) {
  // Linear rotations of 1 s: 36 degrees per 0.1 s.
  engine::Node* deco = Make("deco");
  engine::Node* busy = Make("busy");
  tweens().Rotate(deco, 360, 1.f).SetEase(Ease::Linear).SetLoops(-1);
  int loopsSeen = 0;
  // The step callback is the only difference from the tween above. It makes the progress
  // observable, so this one has to advance inside the frame.
  tweens().Rotate(busy, 360, 1.f).SetEase(Ease::Linear).SetLoops(-1).OnStepComplete([&] { ++loopsSeen; });
  // A looks-only blink: its callbacks still run in order, each at its own time.
  std::vector<double> blinkTimes;
  engine::Node* blink = Make("blink");
  auto seq = tweens().Sequence(blink);
  seq.AppendCallback([&] { blink->alpha = 1; blinkTimes.push_back(world.time()); })
      .AppendInterval(0.1f)
      .AppendCallback([&] { blink->alpha = 0; blinkTimes.push_back(world.time()); })
      .AppendInterval(0.1f)
      .SetLoops(-1)
      .SetLooksOnly();
  // Negative start values would show it if the probe below never ran.
  float decoMid = -1, busyMid = -1;
  world.scheduler().Repeat(1.f, 1, 0.1f, [&] {
    decoMid = deco->rect().rotationZ;
    busyMid = busy->rect().rotationZ;
  });
  // The probe fires 0.1 s into this 0.25 s frame, when busy has turned 36 degrees.
  world.Step(0.25f);
  EXPECT_FLOAT_EQ(decoMid, 0.f);  // not yet advanced inside the frame
  EXPECT_NEAR(busyMid, 36.f, 1e-3);
  EXPECT_NEAR(deco->rect().rotationZ, 90.f, 1e-3);  // what is drawn is exact
  EXPECT_NEAR(busy->rect().rotationZ, 90.f, 1e-3);
  // One loop lasts 0.2 s, so the third entry is the first callback of the second loop, which is
  // why alpha ends at 1.
  ASSERT_EQ(blinkTimes.size(), 3u);
  EXPECT_NEAR(blinkTimes[0], 0.0, 1e-9);
  EXPECT_NEAR(blinkTimes[1], 0.1, 1e-6);
  EXPECT_NEAR(blinkTimes[2], 0.2, 1e-6);
  EXPECT_FLOAT_EQ(blink->alpha, 1.f);
  // Setting a callback on an endless tween makes it advance at every step again.
  engine::Node* later = Make("later");
  auto h = tweens().Rotate(later, 360, 1.f).SetEase(Ease::Linear).SetLoops(-1);
  world.Step(0.25f);
  h.OnStepComplete([] {});
  float laterMid = -1;
  world.scheduler().Repeat(1.f, 1, 0.1f, [&] { laterMid = later->rect().rotationZ; });
  world.Step(0.25f);
  // 90 degrees from the previous frame plus 36 for the 0.1 s before the probe.
  EXPECT_NEAR(laterMid, 126.f, 1e-3);
  // Brings the total to 1.35 s, so busy has passed the end of a loop exactly once.
  world.Step(0.6f);
  EXPECT_EQ(loopsSeen, 1);
  EXPECT_NEAR(deco->rect().rotationZ, 126.f, 1e-3);  // 1.35 s: a turn and 0.35
}

TEST_F(TweenTest, DecorationsEndEachFrameAtTheSameValueWithShortAndLongFrames) {
  // Each run has its own world, so the two frame lengths cannot affect each other. Sampling every
  // 0.25 s for 5 s covers seven full loops of 0.7 s, so many samples come after a change of
  // direction.
  auto run = [](float frame) {
    engine::World w;
    engine::Node* a = w.CreateNode("a");
    w.tweens().Scale(a, 2.f, 0.7f).SetEase(Ease::OutBack).SetLoops(-1, LoopType::Yoyo);
    std::vector<float> ends;
    for (int tick = 1; tick <= 20; ++tick) {
      w.Advance(0.25, frame);
      ends.push_back(a->rect().localScale.x);
    }
    return ends;
  };
  auto shortFrames = run(1.f / 60);
  auto longFrames = run(0.25f);
  ASSERT_EQ(shortFrames.size(), longFrames.size());
  // The comparison allows a small tolerance because short frames add up many rounded time steps.
  for (size_t i = 0; i < shortFrames.size(); ++i) EXPECT_NEAR(shortFrames[i], longFrames[i], 1e-4) << i;
}
