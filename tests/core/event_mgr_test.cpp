/*
 * Checks who hears an event published on the shared EventMgr, in what order, and what happens when
 * listeners change, go away or fail. Listeners are components that register through their own
 * onEv, and the tests publish with pushEvent. The callbacks have run by the time pushEvent
 * returns, so results are checked straight after it.
 */
#include <gtest/gtest.h>

#include "core/event_mgr.h"
#include "core/fbehaviour.h"
#include "engine/log.h"
#include "support/world_fixture.h"

namespace {
struct Listener : FBehaviour {};
}  // namespace

class EventMgrTest : public WorldTest {
 protected:
  EventMgr& bus() { return *EventMgr::ins(); }
  // Each listener gets a node of its own, so a test can switch off or destroy one without touching
  // the others.
  Listener* NewListener(const std::string& name) { return Make(name)->AddComponent<Listener>(); }
};

TEST_F(EventMgrTest, UnknownNameIsLoggedAndNeverDelivered) {
  engine::LogCapture logs;
  int calls = 0;
  Listener* l = NewListener("l");
  // The name is refused at registration, which logs it, so the later pushEvent finds nobody to
  // call.
  l->onEv("EV_NOT_IN_CATALOGUE", [&](const std::any&) { ++calls; });
  EXPECT_TRUE(logs.Contains(" 没有该消息 EV_NOT_IN_CATALOGUE ----- 来自:"));
  bus().pushEvent("EV_NOT_IN_CATALOGUE");
  EXPECT_EQ(calls, 0);
}

TEST_F(EventMgrTest, PublishingWithoutListenersLogsNothing) {
  engine::LogCapture logs;
  bus().pushEvent("EV_GOLD_CHANGE");
  bus().pushEvent("EV_SOMETHING_ELSE");
  EXPECT_TRUE(logs.Lines().empty());
}

TEST_F(EventMgrTest, SecondRegistrationReplacesCallbackInPlace) {
  std::vector<std::string> order;
  Listener* a = NewListener("a");
  Listener* b = NewListener("b");
  a->onEv("EV_GOLD_CHANGE", [&](const std::any&) { order.push_back("a1"); });
  b->onEv("EV_GOLD_CHANGE", [&](const std::any&) { order.push_back("b"); });
  // The new callback takes over a's place ahead of b. Removing and appending it would give b, a2,
  // and keeping both would raise the count to 3.
  a->onEv("EV_GOLD_CHANGE", [&](const std::any&) { order.push_back("a2"); });
  bus().pushEvent("EV_GOLD_CHANGE");
  EXPECT_EQ(order, (std::vector<std::string>{"a2", "b"}));
  EXPECT_EQ(bus().ListenerCount("EV_GOLD_CHANGE"), 2u);
}

TEST_F(EventMgrTest, InactiveListenerIsSkippedButStaysRegistered) {
  int calls = 0;
  Listener* l = NewListener("l");
  // The payloads 1, 10 and 100 add up to a sum that shows which deliveries arrived. The any_cast
  // needs exactly an int and throws for any other type.
  l->onEv("EV_GOLD_CHANGE", [&](const std::any& p) { calls += std::any_cast<int>(p); });
  l->SetEnabled(false);
  bus().pushEvent("EV_GOLD_CHANGE", 1);
  // Enabled again first, so that the second event is held back by the inactive node alone.
  l->SetEnabled(true);
  l->node()->SetActive(false);
  bus().pushEvent("EV_GOLD_CHANGE", 10);
  l->node()->SetActive(true);
  bus().pushEvent("EV_GOLD_CHANGE", 100);
  EXPECT_EQ(calls, 100);
}

TEST_F(EventMgrTest, DestroyedListenerIsRemoved) {
  int calls = 0;
  Listener* l = NewListener("l");
  l->onEv("EV_GOLD_CHANGE", [&](const std::any&) { ++calls; });
  // Destroying the node is enough; the listener never calls RemoveEv itself.
  world.Destroy(l->node());
  bus().pushEvent("EV_GOLD_CHANGE");
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(bus().ListenerCount("EV_GOLD_CHANGE"), 0u);
}

TEST_F(EventMgrTest, RemovalDuringPublicationDoesNotDisturbIt) {
  std::vector<std::string> order;
  Listener* a = NewListener("a");
  Listener* b = NewListener("b");
  Listener* c = NewListener("c");
  // While the event is being delivered, a removes itself and b and adds c. The running publication
  // keeps to the listeners it started with, so b is still called and c is not; the next one
  // reaches c alone.
  a->onEv("EV_GOLD_CHANGE", [&](const std::any&) {
    order.push_back("a");
    a->RemoveEv("EV_GOLD_CHANGE");
    b->RemoveEv("EV_GOLD_CHANGE");
    c->onEv("EV_GOLD_CHANGE", [&](const std::any&) { order.push_back("c"); });
  });
  b->onEv("EV_GOLD_CHANGE", [&](const std::any&) { order.push_back("b"); });
  bus().pushEvent("EV_GOLD_CHANGE");
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
  order.clear();
  bus().pushEvent("EV_GOLD_CHANGE");
  EXPECT_EQ(order, (std::vector<std::string>{"c"}));
}

// The frame's exception policy: the failing listener is logged with its
// node, the publisher goes on and the other listeners still hear the event.
TEST_F(EventMgrTest, ThrowingListenerIsLoggedWithItsNodeAndTheOthersStillHear) {
  bool later = false;
  Listener* a = NewListener("a");
  Listener* b = NewListener("b");
  a->onEv("EV_GOLD_CHANGE", [](const std::any&) { throw std::runtime_error("boom"); });
  // Registered after a, so b is reached only if delivery goes on past the exception.
  b->onEv("EV_GOLD_CHANGE", [&](const std::any&) { later = true; });
  engine::LogCapture logs;
  EXPECT_NO_THROW(bus().pushEvent("EV_GOLD_CHANGE"));
  EXPECT_TRUE(later);
  EXPECT_TRUE(logs.Contains("Exception in EV_GOLD_CHANGE of '" + a->node()->Path() + "': boom"));
}
