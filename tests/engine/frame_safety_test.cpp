// The frame nothing can break: edits to the tree made by hooks while a walk
// runs, and callbacks that throw.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/scheduler.h"
#include "engine/tween.h"
#include "engine/world.h"

using namespace engine;

namespace {

// Counts the enables and disables it receives.
struct Counter : Component {
  int enables = 0, disables = 0, destroys = 0;
  void OnEnable() override { ++enables; }
  void OnDisable() override { ++disables; }
  void OnDestroy() override { ++destroys; }
};

// Adds components to its own node every time it is enabled: enough of them
// to move the node's component list in memory.
struct Spawner : Component {
  int perEnable = 16;
  void OnEnable() override {
    for (int i = 0; i < perEnable; ++i) node()->AddComponent<Counter>();
  }
};

// Runs a function from one of its hooks.
struct Hooked : Component {
  std::function<void(Hooked&)> onEnable, onDisable, onDestroy, update;
  void OnEnable() override {
    if (onEnable) onEnable(*this);
  }
  void OnDisable() override {
    if (onDisable) onDisable(*this);
  }
  void OnDestroy() override {
    if (onDestroy) onDestroy(*this);
  }
  void Update(float) override {
    if (update) update(*this);
  }
};

// A store that counts its frame commits.
struct CountingPrefs : MemoryPreferences {
  int commits = 0;
  void CommitFrame() override { ++commits; }
};

std::vector<Counter*> Counters(Node* n) {
  std::vector<Counter*> out;
  for (size_t i = 0; i < n->componentCount(); ++i)
    if (auto* c = dynamic_cast<Counter*>(n->component(i))) out.push_back(c);
  return out;
}

}  // namespace

// The probe: a component whose OnEnable adds components to its own node,
// enabled by a walk over that node (its parent activated, outside and inside
// a frame). Each component present when the walk began is enabled once; the
// ones added got their own enable when they were added.
TEST(FrameSafety, ComponentsAddedInOnEnableToTheirOwnNodeDoNotBreakTheWalk) {
  World world;
  Node* parent = world.CreateNode("Parent");
  Node* n = world.CreateNode("Spawns", parent);
  n->AddComponent<Counter>();
  n->AddComponent<Spawner>();  // its first OnEnable (on add) spawns 16
  n->AddComponent<Counter>();
  ASSERT_EQ(Counters(n).size(), 18u);

  parent->SetActive(false);
  parent->SetActive(true);  // spawns 16 more while the walk is on this node's list
  std::vector<Counter*> all = Counters(n);
  ASSERT_EQ(all.size(), 34u);
  for (Counter* c : all) EXPECT_EQ(c->enables - c->disables, 1);

  // The same from inside a frame: an update activates the parent.
  parent->SetActive(false);
  Node* driver = world.CreateNode("Driver");
  auto* d = driver->AddComponent<Hooked>();
  d->update = [parent](Hooked&) { parent->SetActive(true); };
  world.Step(0.016f);
  all = Counters(n);
  EXPECT_EQ(all.size(), 50u);
  for (Counter* c : all) EXPECT_TRUE(c->isActiveAndEnabled());
}

// Destroys asked for by hooks during a walk wait for the walk's end: the
// walk still reaches every component, and nothing is freed under it.
TEST(FrameSafety, DestroysAskedForByHooksDuringAWalkWaitForItsEnd) {
  World world;
  Node* parent = world.CreateNode("Parent");
  Node* a = world.CreateNode("A", parent);
  Node* b = world.CreateNode("B", parent);
  auto* killer = a->AddComponent<Hooked>();
  auto* sibling = a->AddComponent<Counter>();
  auto* other = b->AddComponent<Counter>();
  Ref<Node> aRef(a), bRef(b);
  Ref<Counter> siblingRef(sibling), otherRef(other);
  bool sawSiblingAlive = false;
  killer->onDisable = [&](Hooked& self) {
    world.Destroy(self.node());   // its own node, mid-walk
    world.DestroyImmediate(b);    // a node the walk has not reached yet
    world.Destroy(sibling);       // the next component of this walk
    self.node()->AddComponent<Counter>();  // and a part added while it dies
    sawSiblingAlive = siblingRef.alive();
  };
  parent->SetActive(false);
  EXPECT_TRUE(sawSiblingAlive);
  // Everything asked for happened once the walk was over.
  EXPECT_FALSE(aRef.alive());
  EXPECT_FALSE(bRef.alive());
  EXPECT_FALSE(siblingRef.alive());
  EXPECT_EQ(parent->childCount(), 0u);
}

// A scene torn down while its components' OnDestroy destroy, create and load.
TEST(FrameSafety, OnDestroyMayDestroyCreateAndLoadDuringSceneTeardown) {
  World world;
  int builtA = 0, builtB = 0;
  bool askedForB = false;
  world.RegisterScene("A", [&builtA, &askedForB](World& w, Node* root) {
    ++builtA;
    Node* x = w.CreateNode("X", root);
    Node* y = w.CreateNode("Y", root);
    w.CreateNode("Z", y)->AddComponent<Counter>();
    auto* h = x->AddComponent<Hooked>();
    h->onDestroy = [&w, y, &askedForB](Hooked&) {
      w.Destroy(y);
      w.CreateNode("Survivor", w.persistentRoot());
      if (!askedForB) w.LoadScene("B");  // asked for during teardown: waits for the new scene
      askedForB = true;
    };
  });
  world.RegisterScene("B", [&builtB](World&, Node*) { ++builtB; });
  world.LoadSceneNow("A");
  world.LoadSceneNow("A");  // A's teardown asks for B, which follows the new A
  EXPECT_EQ(builtA, 2);
  EXPECT_EQ(builtB, 1);
  EXPECT_EQ(world.activeSceneName(), "B");
  EXPECT_NE(world.FindPath("DontDestroyOnLoad/Survivor"), nullptr);
  world.Step(0.016f);
}

// A scene load asked for inside a frame happens at the frame's end; the
// updates of that frame run on the old tree.
TEST(FrameSafety, SceneLoadAskedForInAnUpdateWaitsForTheEndOfTheFrame) {
  World world;
  int laterUpdates = 0;
  world.RegisterScene("A", [&laterUpdates](World& w, Node* root) {
    auto* first = w.CreateNode("First", root)->AddComponent<Hooked>();
    first->update = [&w](Hooked&) { w.LoadSceneNow("B"); };
    auto* later = w.CreateNode("Later", root)->AddComponent<Hooked>();
    later->update = [&laterUpdates](Hooked&) { ++laterUpdates; };
  });
  world.RegisterScene("B", [](World& w, Node* root) { w.CreateNode("InB", root); });
  world.LoadSceneNow("A");
  world.Step(0.016f);
  EXPECT_EQ(laterUpdates, 1);
  EXPECT_EQ(world.activeSceneName(), "B");
  EXPECT_NE(world.FindPath("B/InB"), nullptr);
}

// Every kind of callback the frame runs may throw: the failure is logged with
// the node path (where there is one), the other callbacks of the frame run,
// and the frame finishes its deferred destroys and its preferences commit.
TEST(FrameSafety, ACallbackThatThrowsIsLoggedAndTheFrameFinishes) {
  struct Case {
    const char* name;
    std::function<void(World&, Node* owner)> arm;  // makes `owner` throw "boom" in the next frame
    std::string logged;
  };
  const std::vector<Case> cases = {
      {"delayed call",
       [](World& w, Node* owner) {
         w.scheduler().Delay(owner->AddComponent<Counter>(), 0.f, [] { throw std::runtime_error("boom"); });
       },
       "Exception in delayed call of 'Scene/Owner': boom"},
      {"update",
       [](World&, Node* owner) {
         owner->AddComponent<Hooked>()->update = [](Hooked&) { throw std::runtime_error("boom"); };
       },
       "Exception in update of 'Scene/Owner': boom"},
      {"enable during the frame",
       [](World&, Node* owner) {
         Node* child = owner->AddChild("Child");
         child->SetActive(false);
         child->AddComponent<Hooked>()->onEnable = [](Hooked&) { throw std::runtime_error("boom"); };
         owner->AddComponent<Hooked>()->update = [child](Hooked&) { child->SetActive(true); };
       },
       "Exception in enable of 'Scene/Owner/Child': boom"},
      {"tween completion",
       [](World& w, Node* owner) {
         w.tweens().Move(owner, {10, 10}, 0.f).OnComplete([] { throw std::runtime_error("boom"); });
       },
       "Exception in tween callback of 'Scene/Owner': boom"},
      {"repeating timer",
       [](World& w, Node*) { w.scheduler().Repeat(0.f, 1, 0.f, [] { throw std::runtime_error("boom"); }); },
       "Exception in timer: boom"},
      {"late hook",
       [](World& w, Node*) { w.AddHook(World::Phase::Late, [] { throw std::runtime_error("boom"); }); },
       "Exception in late hook: boom"},
      {"not a std::exception",
       [](World& w, Node* owner) { w.scheduler().Delay(owner->AddComponent<Counter>(), 0.f, [] { throw 42; }); },
       "Exception in delayed call of 'Scene/Owner': unknown exception"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World world;
    auto prefs = std::make_unique<CountingPrefs>();
    CountingPrefs* store = prefs.get();
    world.SetPrefs(std::move(prefs));
    Node* owner = world.CreateNode("Owner");
    Node* victim = world.CreateNode("Victim");
    Ref<Node> victimRef(victim);
    int bystanderUpdates = 0;
    auto* bystander = world.CreateNode("Bystander")->AddComponent<Hooked>();
    bystander->update = [&](Hooked&) {
      ++bystanderUpdates;
      world.Destroy(victimRef.get());  // a deferred destroy of the first frame
      world.prefs().SetInt("written", 1);
    };
    c.arm(world, owner);
    LogCapture logs;
    EXPECT_NO_THROW(world.Step(0.016f));
    EXPECT_TRUE(logs.Contains(c.logged)) << c.logged;
    EXPECT_EQ(bystanderUpdates, 1);
    EXPECT_FALSE(victimRef.alive());
    EXPECT_EQ(store->commits, 1);
    EXPECT_FALSE(world.inFrame());
    EXPECT_NO_THROW(world.Step(0.016f));  // and the next frame runs as usual
    EXPECT_EQ(bystanderUpdates, 2);
  }
}
