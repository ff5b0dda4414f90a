// The promises of callbacks that outlive a frame: a delayed callback, an event
// listener and a pooled instance never reach an owner that is gone.
#include <gtest/gtest.h>

#include "core/event_mgr.h"
#include "core/extend_utils.h"
#include "core/fbehaviour.h"
#include "engine/object_pool.h"
#include "engine/resources.h"
#include "engine/scheduler.h"
#include "support/world_fixture.h"

namespace {
// Adds nothing to FBehaviour; the tests only need something that can own waits and listeners.
struct Owner : FBehaviour {};
}  // namespace

class WeakHandleTest : public WorldTest {
 protected:
  // Every owner sits on a node of its own, so one can be destroyed or deactivated without touching
  // the others.
  Owner* NewOwner(const std::string& name) { return Make(name)->AddComponent<Owner>(); }
};

TEST_F(WeakHandleTest, DelayedCallbackRunsOnceAfterItsDelay) {
  Owner* o = NewOwner("o");
  std::vector<double> runs;
  auto h = ExtendUtils::DoDelayCallBack(o, 0.5f, [&] { runs.push_back(world.time()); });
  EXPECT_NE(h, 0u);
  world.Advance(2, 0.25f);
  // Advancing 2 s, four times the delay, would expose a callback that repeats.
  EXPECT_EQ(runs, (std::vector<double>{0.5}));
}

TEST_F(WeakHandleTest, DelayOfZeroRunsNextFrameNeverAtOnce) {
  Owner* o = NewOwner("o");
  int runs = 0;
  ExtendUtils::DoDelayCallBack(o, 0, [&] { ++runs; });
  // Even with no delay the callback does not run inside the call, so the caller can finish its own
  // work first.
  EXPECT_EQ(runs, 0);
  world.Step(0.01f);
  EXPECT_EQ(runs, 1);
}

TEST_F(WeakHandleTest, DelayedCallbackNeverRunsForADisabledDeactivatedOrDestroyedOwner) {
  int runs = 0;
  Owner* destroyed = NewOwner("destroyed");
  Owner* disabled = NewOwner("disabled");
  Owner* inactive = NewOwner("inactive");
  Owner* cancelled = NewOwner("cancelled");
  for (Owner* o : {destroyed, disabled, inactive}) ExtendUtils::DoDelayCallBack(o, 0.5f, [&] { ++runs; });
  auto h = ExtendUtils::DoDelayCallBack(cancelled, 0.5f, [&] { ++runs; });
  // Half of the 0.5 s delay passes first, so the four waits are lost while pending and not at
  // their start.
  world.Step(0.25f);
  world.Destroy(destroyed->node());
  disabled->SetEnabled(false);
  inactive->node()->SetActive(false);
  ExtendUtils::CancelDelay(cancelled, h);
  world.Advance(1, 0.25f);
  // The due time has passed by now. Bringing the owners back shows that their waits were dropped,
  // not merely held up.
  disabled->SetEnabled(true);
  inactive->node()->SetActive(true);
  world.Advance(1, 0.25f);
  EXPECT_EQ(runs, 0);
  // An owner that is already inactive never gets a wait at all.
  EXPECT_EQ(ExtendUtils::DoDelayCallBack(nullptr, 0.1f, [&] { ++runs; }), 0u);
  // The owner is disabled only while the wait is requested and enabled again before it would be
  // due, yet nothing runs.
  disabled->SetEnabled(false);
  ExtendUtils::DoDelayCallBack(disabled, 0.1f, [&] { ++runs; });
  disabled->SetEnabled(true);
  world.Advance(1, 0.25f);
  EXPECT_EQ(runs, 0);
}

TEST_F(WeakHandleTest, DestroyedEventListenerIsNeverCalled) {
  int calls = 0;
  Owner* kept = NewOwner("kept");
  Owner* gone = NewOwner("gone");
  kept->onEv("EV_GOLD_CHANGE", [&](const std::any&) { ++calls; });
  // Adds 100 instead of 1, so a single call to the destroyed owner would stand out in the total.
  gone->onEv("EV_GOLD_CHANGE", [&](const std::any&) { calls += 100; });
  // Destroyed from a listener during a frame: later publications skip it.
  struct Destroyer : engine::Component {
    engine::Node* victim = nullptr;
    void Update(float) override {
      // Destroying comes before the event is published in the same Update, so the listener must be
      // skipped at once, not from the next frame on.
      if (victim) world()->Destroy(victim);
      victim = nullptr;
      EventMgr::ins()->pushEvent("EV_GOLD_CHANGE");
    }
  };
  Make("d")->AddComponent<Destroyer>()->victim = gone->node();
  world.Step(0.1f);
  world.Step(0.1f);
  EventMgr::ins()->pushEvent("EV_GOLD_CHANGE");
  // One call to the kept listener from each of the two frames and one from the direct publication.
  EXPECT_EQ(calls, 3);
}

TEST_F(WeakHandleTest, PooledInstanceIsReused) {
  int built = 0;
  // The counter tells a newly built node from a reused one: it stays at 1 after the second Get.
  engine::Resources::RegisterTemplate("Test/PoolItem", [&built](engine::World& w, engine::Node* parent) {
    ++built;
    return w.CreateNode("PoolItem", parent);
  });
  engine::Node* parent = Make("parent");
  engine::Node* first = world.pool().Get("Test/PoolItem", parent);
  ASSERT_NE(first, nullptr);
  world.pool().Return(first);
  EXPECT_FALSE(first->activeInHierarchy());
  EXPECT_EQ(world.pool().idleCount("Test/PoolItem"), 1u);
  engine::Node* second = world.pool().Get("Test/PoolItem", parent);
  // The same node comes back, active again and under the requested parent, and the idle count
  // falls from 1 to 0.
  EXPECT_EQ(second, first);
  EXPECT_TRUE(second->activeInHierarchy());
  EXPECT_EQ(second->parent(), parent);
  EXPECT_EQ(built, 1);
  EXPECT_EQ(world.pool().idleCount("Test/PoolItem"), 0u);
}

TEST_F(WeakHandleTest, WaitStartedDuringAFrameCountsFromTheNextFrame) {
  struct Starter : FBehaviour {
    std::vector<uint64_t> ranAt;
    bool started = false;
    void Update(float) override {
      // Update runs every frame, so without this flag new waits would be added each time.
      if (started) return;
      started = true;
      ExtendUtils::DoDelayCallBack(this, 0, [this] { ranAt.push_back(world()->loop().frameCount()); });
      ExtendUtils::DoDelayCallBack(this, 0.5f, [this] { ranAt.push_back(world()->loop().frameCount()); });
    }
  };
  auto* s = Make("s")->AddComponent<Starter>();
  world.Step(0.25f);  // frame 1: both waits are scheduled from Update
  EXPECT_TRUE(s->ranAt.empty());
  world.Advance(1, 0.25f);
  // Frame 1 does not count towards either wait. The zero delay runs in frame 2, and 0.5 s at 0.25
  // s a frame is reached in frame 3.
  EXPECT_EQ(s->ranAt, (std::vector<uint64_t>{2, 3}));
}
