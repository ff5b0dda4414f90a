/*
 * Tests the second-by-second Timer, its pause, stop, reset, loop and one-shot modes, and its mm:ss
 * text. Each timer is tied to a host node and ticks on the world's tweens, so the tests advance
 * the world and then look at the action counters and at fakes that record what the text and slider
 * were given. The count of active tweens shows whether a clock was left behind.
 */
#include "core/timer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/world_fixture.h"

namespace {
// Keeps every text in order. last() needs at least one entry, which the Timer provides by writing
// its text on construction.
struct FakeText : ITimerText {
  std::vector<std::string> texts;
  void SetText(const std::string& t) override { texts.push_back(t); }
  const std::string& last() const { return texts.back(); }
};

// The -1 values lie outside what the timer sets, so a call that never came would be seen.
struct FakeSlider : ITimerSlider {
  float min = -1, max = -1, value = -1;
  void SetMinMax(float lo, float hi) override { min = lo, max = hi; }
  void SetValue(float v) override { value = v; }
};
}  // namespace

class TimerTest : public WorldTest {
 protected:
  engine::Node* host = Make("host");
  FakeText text;
  int updates = 0, ends = 0, starts = 0;
  Timer::Action onUpdate = [this] { ++updates; };
  Timer::Action onEnd = [this] { ++ends; };
  Timer::Action onStart = [this] { ++starts; };
  // Quarter-second frames keep the sums exact.
  void Seconds(double s) { world.Advance(s, 0.25f); }
};

TEST_F(TimerTest, CountdownShowsEachSecondThenEndsResetsAndStops) {
  FakeSlider slider;
  Timer timer(host, &slider, 3, onUpdate, onEnd, onStart, &text);
  EXPECT_EQ(text.last(), "00:03");
  EXPECT_EQ(slider.min, 0.f);
  EXPECT_EQ(slider.max, 3.f);
  EXPECT_EQ(slider.value, 3.f);

  timer.Start();
  EXPECT_EQ(starts, 1);
  EXPECT_FALSE(timer.isStop());
  // Each second is checked in two parts: after 0.75 s the old text still stands, and the last
  // quarter changes it.
  for (const char* expected : {"00:02", "00:01", "00:00"}) {
    Seconds(0.75);
    std::string before = text.last();
    Seconds(0.25);
    EXPECT_NE(text.last(), before);
    EXPECT_EQ(text.last(), expected);
    EXPECT_EQ(ends, 0);
  }
  EXPECT_EQ(slider.value, 0.f);
  EXPECT_EQ(updates, 3);

  Seconds(1);  // tick 4: below zero
  // The zero stays up for a full second, so a 3 second timer begun with Start ends after 4 s.
  // StartOnce, tested further down, ends after exactly 3 s.
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(text.last(), "00:03");
  EXPECT_EQ(timer.CurTime(), 3);
  EXPECT_EQ(slider.value, 3.f);
  EXPECT_EQ(updates, 5);  // one from the reset, one from the tick
  EXPECT_TRUE(timer.isStop());
  EXPECT_EQ(world.tweens().ActiveCount(), 0u);

  Seconds(5);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(updates, 5);
}

TEST_F(TimerTest, WithoutEndActionCountsOnBelowZeroShowingZero) {
  Timer timer(host, 1, onUpdate, {}, {}, &text);
  timer.Start();
  Seconds(4);
  // Four ticks take 1 to 0, -1, -2 and -3; only the text is held at zero.
  EXPECT_EQ(timer.CurTime(), -3);
  EXPECT_EQ(text.last(), "00:00");
  EXPECT_EQ(updates, 4);
  EXPECT_FALSE(timer.isStop());
}

TEST_F(TimerTest, StartingTwiceRunsStartActionButKeepsOneClock) {
  Timer timer(host, 10, onUpdate, onEnd, onStart, &text);
  timer.Start();
  Seconds(0.5);
  timer.Start();
  EXPECT_EQ(starts, 2);
  Seconds(2.5);
  // Ticks at 1, 2 and 3 s take 10 to 7. A clock begun anew at 0.5 s would have ticked twice and
  // read 8, and two clocks side by side would have ticked five times.
  EXPECT_EQ(timer.CurTime(), 7);
  EXPECT_EQ(updates, 3);
  EXPECT_EQ(world.tweens().ActiveCount(), 1u);
}

TEST_F(TimerTest, PauseAndResumeKeepTheFractionOfTheSecond) {
  Timer timer(host, 10, onUpdate, onEnd, {}, &text);
  timer.Start();
  Seconds(0.5);
  timer.Pause();
  EXPECT_FALSE(timer.isStop());  // paused still counts as running
  Seconds(7);
  EXPECT_EQ(updates, 0);
  timer.Resume();
  Seconds(0.25);
  EXPECT_EQ(updates, 0);
  Seconds(0.25);  // 1 s of running time: the first tick, neither lost nor early
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(text.last(), "00:09");
  Seconds(3);
  EXPECT_EQ(updates, 4);
}

TEST_F(TimerTest, StopAndResetCancelTheClockAtOnce) {
  Timer timer(host, 5, onUpdate, onEnd, {}, &text);
  timer.Start();
  Seconds(2);
  timer.Stop();
  EXPECT_TRUE(timer.isStop());
  Seconds(3);
  EXPECT_EQ(updates, 2);
  // Stop keeps the remaining time (5 - 2 = 3), and the next Start goes on from there.
  EXPECT_EQ(timer.CurTime(), 3);

  timer.Start();
  Seconds(1);
  // The new length becomes both the current and the maximum time, and false suppresses the update
  // action.
  timer.Reset(8, false);
  EXPECT_TRUE(timer.isStop());
  EXPECT_EQ(timer.CurTime(), 8);
  EXPECT_EQ(timer.MaxTime(), 8);
  EXPECT_EQ(text.last(), "00:02");  // Reset leaves the text alone
  Seconds(3);
  EXPECT_EQ(updates, 3);
  timer.Reset();  // isUpdate: runs the update action, keeps maxTime
  EXPECT_EQ(updates, 4);
  EXPECT_EQ(timer.CurTime(), 8);
}

TEST_F(TimerTest, LoopAndOnceModes) {
  Timer loop(host, 2, onUpdate, {}, onStart, &text);
  loop.LoopTimerStart();
  Seconds(6.5);
  // The update action runs once per round of 2 s, at 2, 4 and 6 s, not once per second.
  EXPECT_EQ(updates, 3);
  EXPECT_EQ(loop.CurTime(), 2);
  loop.Stop();

  engine::Node* other = Make("other");
  int restarts = 0;
  Timer* self = nullptr;
  Timer once(other, 3, {}, [&] {
    ++ends;
    // Only the first end restarts the timer; without this condition it would go on for ever.
    if (++restarts == 1) self->StartOnce();  // the timer reads as stopped in its end action
  });
  // Must be set before the first end, since the end action calls through this pointer.
  self = &once;
  once.StartOnce();
  Seconds(2.75);
  EXPECT_EQ(ends, 0);
  Seconds(0.25);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(once.isStop());
  Seconds(3);
  EXPECT_EQ(ends, 2);
  EXPECT_TRUE(once.isStop());
}

TEST_F(TimerTest, DiesWithItsHostAndStopsWhenDestroyed) {
  {
    Timer timer(host, 5, onUpdate, onEnd);
    timer.Start();
    Seconds(1);
    world.Destroy(host);
    EXPECT_TRUE(timer.isStop());
    timer.Start();  // no host: no clock
    Seconds(3);
    EXPECT_EQ(updates, 1);
  }
  engine::Node* h2 = Make("h2");
  {
    Timer timer(h2, 5, onUpdate);
    timer.Start();
    // The timer is destroyed half way to its first tick, so a clock left running would raise
    // updates to 2 in the wait below.
    Seconds(0.5);
  }
  Seconds(3);  // the destroyed timer's clock is gone with it
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(world.tweens().ActiveCount(), 0u);
}

TEST(TimerFormat, MinutesAndSeconds) {
  // 125 s is 2 * 60 + 5. Minutes do not roll over into hours: 6000 s gives 100 and the field grows
  // to three digits.
  struct Case {
    int seconds;
    const char* text;
  } cases[] = {{125, "02:05"}, {0, "00:00"}, {59, "00:59"}, {3599, "59:59"}, {6000, "100:00"}};
  for (auto& c : cases) EXPECT_EQ(Timer::ToTimeFormat(c.seconds), c.text) << c.seconds;
}
