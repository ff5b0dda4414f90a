/*
 * Drives TimerManager through the frames of a test world and checks when its records run, how they
 * end and what callbacks may do to them. The manager is a single shared instance, so the fixture
 * clears it around each test. Times are read from the world's clock inside the callbacks, and
 * steps of a quarter or half second add up exactly in binary, which allows comparison with ==.
 */
#include "core/timer_manager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/log.h"
#include "support/world_fixture.h"

class TimerManagerTest : public WorldTest {
 protected:
  // A record left by an earlier test would otherwise run here and spoil the Count() checks.
  TimerManagerTest() { tm().Clear(); }
  ~TimerManagerTest() override { tm().Clear(); }
  static TimerManager& tm() { return TimerManager::Instance(); }
  // The world's frame runs the records (DoUpdate does nothing in a world).
  void Frames(int n, float dt = 0.25f) {
    for (int i = 0; i < n; ++i) {
      world.Step(dt);
      tm().DoUpdate();
    }
  }
};

TEST_F(TimerManagerTest, RunsCountTimesOneIntervalApartThenRemovesTheRecord) {
  std::vector<double> runs;
  // Without a first delay the wait before run one is a whole interval, giving 1.5 and 3.0. The 20
  // frames reach 5 s, so an unwanted third run at 4.5 would show.
  int id = tm().CallActionDelta([&] { runs.push_back(world.time()); }, 1.5f, 2);
  EXPECT_GT(id, 0);
  Frames(20);
  EXPECT_EQ(runs, (std::vector<double>{1.5, 3.0}));
  EXPECT_FALSE(tm().Has(id));
  EXPECT_EQ(tm().Count(), 0u);
}

TEST_F(TimerManagerTest, CountZeroRunsUntilDeletedAndIdsAreNeverReused) {
  int runs = 0;
  int id = tm().CallActionDelta([&] { ++runs; }, 1.5f, 0, 0.5f);
  Frames(2);  // 0.5 s: the given first delay
  EXPECT_EQ(runs, 1);
  Frames(24);  // to 6.5 s: runs at 2, 3.5, 5, 6.5
  EXPECT_EQ(runs, 5);
  tm().DeleteTimer(id);
  tm().DeleteTimer(id);     // twice, and unknown ids, are ignored
  tm().DeleteTimer(99999);
  Frames(20);
  EXPECT_EQ(runs, 5);
  int next = tm().CallActionDelta([] {}, 1, 1);
  EXPECT_EQ(next, id + 1);
}

TEST_F(TimerManagerTest, NegativeArgumentsAreRejectedWithTheErrorText) {
  engine::LogCapture logs;
  // Zero is the answer for a refused record; real ids are positive. A first delay that was not
  // given appears as -1 at the end of the message.
  EXPECT_EQ(tm().CallActionDelta([] {}, -1.f, 1), 0);
  EXPECT_TRUE(logs.Contains("error add timer args:-1,1,-1"));
  EXPECT_EQ(tm().CallActionDelta([] {}, 2.f, -3, 0.5f), 0);
  EXPECT_TRUE(logs.Contains("error add timer args:2,-3,0.5"));
  EXPECT_EQ(tm().Count(), 0u);
}

TEST_F(TimerManagerTest, LongFrameRunsEveryDueRunAtItsOwnTime) {
  std::vector<double> runs;
  tm().CallActionDelta([&] { runs.push_back(world.time()); }, 0.5f, 0);
  tm().DoUpdate();  // nothing is due yet
  Frames(1, 2.0f);
  // One frame of 2 s covers four due times, and the clock reads each due time during its run, not
  // 2.0 four times.
  EXPECT_EQ(runs, (std::vector<double>{0.5, 1.0, 1.5, 2.0}));
  tm().DoUpdate();  // a second pass in the same frame does not run it again
  EXPECT_EQ(runs.size(), 4u);
  Frames(1, 0.25f);
  EXPECT_EQ(runs.size(), 4u);
  Frames(1, 0.25f);  // 2.5 s: one interval after the last run
  EXPECT_EQ(runs.back(), 2.5);
}

TEST_F(TimerManagerTest, FailingCallbackIsLoggedAndKeepsItsSchedule) {
  engine::LogCapture logs;
  int runs = 0;
  tm().CallActionDelta([&] {
    ++runs;
    throw std::runtime_error("clip gone");
  }, 0.25f, 3);
  int other = 0;
  tm().CallActionDelta([&] { ++other; }, 0.25f, 0);
  Frames(4);
  // A run that throws still uses up one of the three, so the record is gone by the fourth frame
  // and only the other one is left.
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(other, 4);
  EXPECT_TRUE(logs.Contains("Exception in timer: clip gone"));
  EXPECT_EQ(tm().Count(), 1u);
}

TEST_F(TimerManagerTest, CallbacksMayDeleteAndAddRecords) {
  std::vector<char> order;
  int b = 0, self = 0;
  // Both ids are captured by reference because they are assigned only after the callbacks have
  // been created.
  self = tm().CallActionDelta([&] {
    order.push_back('a');
    tm().DeleteTimer(self);
    tm().DeleteTimer(b);
    tm().CallActionDelta([&] { order.push_back('c'); }, 0.25f, 1, 0.f);
  }, 0.25f, 0);
  b = tm().CallActionDelta([&] { order.push_back('b'); }, 0.25f, 0);
  Frames(1);  // b was deleted before its turn; c is new and first due next frame
  EXPECT_EQ(order, (std::vector<char>{'a'}));
  Frames(3);
  EXPECT_EQ(order, (std::vector<char>{'a', 'c'}));
  EXPECT_EQ(tm().Count(), 0u);
}

TEST_F(TimerManagerTest, PausedRecordIsSkipped) {
  int runs = 0;
  int id = tm().CallActionDelta([&] { ++runs; }, 0.25f, 0);
  tm().SetPause(id, true);
  Frames(4);
  EXPECT_EQ(runs, 0);
  tm().SetPause(id, false);
  Frames(1);
  // The runs missed during the pause are not made up: one frame after resuming gives 1, not 5.
  EXPECT_EQ(runs, 1);
}
