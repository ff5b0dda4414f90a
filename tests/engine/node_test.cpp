#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/random.h"
#include "engine/log.h"
#include "engine/scheduler.h"
#include "engine/world.h"

using namespace engine;

namespace {
// Records the life-cycle notifications it receives.
struct Probe : Component {
  std::vector<std::string>* log;
  explicit Probe(std::vector<std::string>* l) : log(l) {}
  void Awake() override { log->push_back("awake"); }
  void OnEnable() override { log->push_back("enable"); }
  void Start() override { log->push_back("start"); }
  void Update(float) override { log->push_back("update"); }
  void FixedUpdate(float) override { log->push_back("fixed"); }
  void OnDisable() override { log->push_back("disable"); }
  void OnDestroy() override { log->push_back("destroy"); }
};
}  // namespace

TEST(Node, LifeCycleRunsInOrderAndDestroyIsDeferred) {
  std::vector<std::string> log;  // outlives the world, whose teardown still notifies
  World world;
  Node* n = world.CreateNode("probe");
  Ref<Probe> ref = n->AddComponent<Probe>(&log);
  EXPECT_EQ(log, (std::vector<std::string>{"awake", "enable"}));
  world.Step(0.01f);  // no fixed step yet (0.02 s accumulates)
  EXPECT_EQ(log, (std::vector<std::string>{"awake", "enable", "start", "update"}));
  world.Step(0.015f);  // 0.025 s accumulated: one fixed step
  EXPECT_EQ(log.back(), "fixed");
  log.clear();

  struct Killer : Component {
    Node* victim;
    explicit Killer(Node* v) : victim(v) {}
    void Update(float) override {
      world()->Destroy(victim);
      // Still there until the end of the frame, but no longer active.
      EXPECT_NE(victim->GetComponent<Probe>(), nullptr);
      EXPECT_FALSE(victim->activeInHierarchy());
    }
  };
  world.CreateNode("killer")->AddComponent<Killer>(n);
  world.Step(0.001f);
  EXPECT_FALSE(ref.alive());
  EXPECT_EQ(log.front(), "update");
  EXPECT_EQ(log[log.size() - 2], "disable");
  EXPECT_EQ(log.back(), "destroy");
}

TEST(Node, ActiveInHierarchyFollowsAncestorsAndDeliversEnableDisable) {
  std::vector<std::string> log;  // outlives the world, whose teardown still notifies
  World world;
  Node* parent = world.CreateNode("parent");
  Node* child = parent->AddChild("child");
  child->AddComponent<Probe>(&log);
  log.clear();
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  EXPECT_EQ(log, (std::vector<std::string>{"disable"}));
  world.Step(0.01f);
  EXPECT_EQ(log.size(), 1u);  // no update while inactive
  parent->SetActive(true);
  EXPECT_EQ(log.back(), "enable");
}

TEST(Node, FindPrefersDirectChildThenDepthFirst) {
  World world;
  Node* root = world.CreateNode("root");
  Node* a = root->AddChild("a");
  Node* deep = a->AddChild("target");
  EXPECT_EQ(root->Find("target"), deep);
  Node* direct = root->AddChild("target");
  EXPECT_EQ(root->Find("target"), direct);
  EXPECT_EQ(root->Find("missing"), nullptr);
  EXPECT_EQ(world.FindPath("Scene/root/a/target"), deep);
}

// The search order of Find, written out: direct children first, then down
// into each child in order.
Node* ReferenceFind(const Node* n, const std::string& name) {
  for (size_t i = 0; i < n->childCount(); ++i)
    if (n->child(i)->name() == name) return n->child(i);
  for (size_t i = 0; i < n->childCount(); ++i)
    if (Node* f = ReferenceFind(n->child(i), name)) return f;
  return nullptr;
}

// Knows from its hooks whether it is enabled and active.
struct LiveProbe : Component {
  bool live = false;
  void OnEnable() override { live = true; }
  void OnDisable() override { live = false; }
};

// Random trees under renames, moves (also into another world's tree),
// reorders, activations and destroys: Find answers what the full search
// would, for names that few nodes have and for names that many have; every
// node is active in the hierarchy exactly when it and all its ancestors are
// active, and every component has had the hook of its state.
TEST(Node, LookUpsAndActivityFollowTheTreeAsItChanges) {
  const LogLevel level = Log::Level();
  Log::SetLevel(LogLevel::Off);  // moves under a node's own descendant are refused with an error
  World other;  // outlives the node of it that moves into the tree below
  World world;
  Utils::Xoshiro256ss rng(7);
  const std::vector<std::string> names{"a", "b", "c", "d", "e", "f", "g", "h", "i",
                                       "j", "k", "l", "m", "n", "o", "p", "common"};
  std::vector<Ref<Node>> nodes{Ref<Node>(world.CreateNode("top"))};
  auto pick = [&]() -> Node* {
    for (int tries = 0; tries < 8; ++tries)
      if (Node* n = nodes[rng.Bounded(static_cast<uint32_t>(nodes.size()))].get()) return n;
    return world.sceneRoot();
  };
  auto check = [&](int round) {
    std::vector<Node*> from{world.sceneRoot(), world.persistentRoot()};
    for (auto& r : nodes)
      if (r) from.push_back(r.get());
    for (Node* n : from)
      for (const std::string& name : names) {
        ASSERT_EQ(n->Find(name), ReferenceFind(n, name)) << "round " << round << ", from " << n->Path() << ": " << name;
      }
    for (const std::string& name : names) {
      Node* want = ReferenceFind(world.sceneRoot(), name);
      ASSERT_EQ(world.FindNode(name), want ? want : ReferenceFind(world.persistentRoot(), name));
    }
    for (Node* n : from) {
      bool active = true;
      for (const Node* p = n; p; p = p->parent()) active = active && p->activeSelf();
      ASSERT_EQ(n->activeInHierarchy(), active) << "round " << round << ": " << n->Path();
      if (auto* probe = n->GetComponent<LiveProbe>()) {
        ASSERT_EQ(probe->live, probe->isActiveAndEnabled()) << n->Path();
      }
    }
  };
  for (int round = 0; round < 400; ++round) {
    Node* n = pick();
    switch (rng.Bounded(7)) {
      case 0:
      case 1: {
        // "common" on one node in three: more than a handful of them.
        const std::string& name = rng.Bounded(3) == 0 ? names.back() : names[rng.Bounded(static_cast<uint32_t>(names.size() - 1))];
        Node* child = n->AddChild(name);
        if (rng.Bounded(2)) child->AddComponent<LiveProbe>();
        nodes.emplace_back(child);
        break;
      }
      case 6: n->SetActive(rng.Bounded(3) != 0); break;
      case 2: n->SetName(names[rng.Bounded(static_cast<uint32_t>(names.size()))]); break;
      case 3: n->SetParent(rng.Bounded(8) == 0 ? world.persistentRoot() : pick(), static_cast<int>(rng.Bounded(3)) - 1); break;
      case 4: n->SetSiblingIndex(static_cast<int>(rng.Bounded(4))); break;
      case 5:
        if (rng.Bounded(3) == 0) world.DestroyImmediate(n);
        break;
    }
    check(round);
    if (round == 300) {
      // A node made in another world joins this tree.
      Node* stranger = other.CreateNode("a");
      stranger->AddChild("b");
      stranger->SetParent(pick());
      nodes.emplace_back(stranger);
      check(round);
    }
  }
  Log::SetLevel(level);
}

// The world transform as the recursive definitions give it, for the
// comparison below.
Vec2 RefSize(const Node* n) {
  const RectTransform& r = n->rect();
  if (r.anchorMin == r.anchorMax || !n->parent()) return r.sizeDelta;
  return RefSize(n->parent()) * (r.anchorMax - r.anchorMin) + r.sizeDelta;
}
Vec2 RefScale(const Node* n) { return n->parent() ? RefScale(n->parent()) * n->rect().localScale : n->rect().localScale; }
float RefRotation(const Node* n) {
  return n->parent() ? RefRotation(n->parent()) + n->rect().rotationZ : n->rect().rotationZ;
}
Vec2 RefPosition(const Node* n);
Vec2 RefToWorld(const Node* n, Vec2 local) { return RefPosition(n) + Rotate(local * RefScale(n), RefRotation(n)); }
Vec2 RefPosition(const Node* n) {
  const RectTransform& r = n->rect();
  const Node* p = n->parent();
  if (!p) return r.anchoredPosition;
  const Vec2 ps = RefSize(p);
  const Vec2 aMin = (r.anchorMin - p->rect().pivot) * ps;
  const Vec2 aMax = (r.anchorMax - p->rect().pivot) * ps;
  return RefToWorld(p, aMin + (aMax - aMin) * r.pivot + r.anchoredPosition);
}

// Random anchors, pivots, sizes, scales and rotations down a deep tree: the
// world transforms are, to the bit, those of the definitions.
TEST(Node, WorldTransformsAreThoseOfTheDefinitions) {
  World world;
  Utils::Xoshiro256ss rng(11);
  auto uniform = [&](float lo, float hi) { return lo + (hi - lo) * static_cast<float>(rng.Bounded(1u << 20)) / (1u << 20); };
  std::vector<Node*> nodes{world.CreateNode("n")};
  for (int i = 0; i < 300; ++i) {
    // Mostly deep chains, some wide: 90 levels and more on the deepest.
    Node* parent = rng.Bounded(10) ? nodes.back() : nodes[rng.Bounded(static_cast<uint32_t>(nodes.size()))];
    Node* n = parent->AddChild("c");
    RectTransform& r = n->rect();
    const bool stretch = rng.Bounded(3) == 0;
    r.anchorMin = stretch ? Vec2{uniform(0, 0.5f), uniform(0, 0.5f)} : Vec2{uniform(0, 1), uniform(0, 1)};
    r.anchorMax = stretch ? Vec2{uniform(0.5f, 1), uniform(0.5f, 1)} : r.anchorMin;
    r.pivot = {uniform(0, 1), uniform(0, 1)};
    r.sizeDelta = {uniform(-50, 300), uniform(-50, 300)};
    r.anchoredPosition = {uniform(-200, 200), uniform(-200, 200)};
    r.localScale = rng.Bounded(2) ? Vec2{1, 1} : Vec2{uniform(0.8f, 1.25f), uniform(0.8f, 1.25f)};
    r.rotationZ = rng.Bounded(2) ? 0.f : uniform(-30, 30);
    nodes.push_back(n);
  }
  for (const Node* n : nodes) {
    const RectTransform& r = n->rect();
    const Vec2 size = RefSize(n);
    ASSERT_EQ(r.Size(), size);
    ASSERT_EQ(r.WorldScale(), RefScale(n));
    ASSERT_EQ(r.WorldRotation(), RefRotation(n));
    ASSERT_EQ(r.WorldPosition(), RefPosition(n));
    ASSERT_EQ(r.LocalToWorld({3, -7}), RefToWorld(n, {3, -7}));
    ASSERT_EQ(r.WorldCenter(), RefToWorld(n, (Vec2{0.5f, 0.5f} - r.pivot) * size));
    const Vec2 back = r.WorldToLocal(RefToWorld(n, {10, 20}));
    const Vec2 s = RefScale(n);
    const Vec2 v = Rotate(RefToWorld(n, {10, 20}) - RefPosition(n), -RefRotation(n));
    ASSERT_EQ(back, (Vec2{s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0}));
  }
}

TEST(Node, ScenesReplaceTreeButKeepPersistentNodes) {
  World world;
  int built = 0;
  world.RegisterScene("One", [&](World& w, Node* root) {
    ++built;
    w.CreateNode("fromOne", root);
  });
  world.RegisterScene("Two", [&](World& w, Node* root) { w.CreateNode("fromTwo", root); });
  world.LoadSceneNow("One");
  Ref<Node> kept = world.CreateNode("kept");
  world.DontDestroyOnLoad(kept.get());
  Ref<Node> gone = world.FindPath("One/fromOne");
  ASSERT_TRUE(gone.alive());
  world.LoadScene("Two");
  EXPECT_EQ(world.activeSceneName(), "Two");
  EXPECT_FALSE(gone.alive());
  EXPECT_TRUE(kept.alive());
  EXPECT_NE(world.FindPath("Two/fromTwo"), nullptr);
  EXPECT_EQ(world.FindPath("DontDestroyOnLoad/kept"), kept.get());
}

TEST(Node, WorldPositionFollowsAnchorsPivotsAndScale) {
  World world;
  Node* panel = world.CreateNode("panel");
  panel->rect().sizeDelta = {200, 100};
  panel->rect().anchoredPosition = {10, 20};
  Node* child = panel->AddChild("child");
  child->rect().anchorMin = child->rect().anchorMax = {1, 1};  // top-right corner
  child->rect().sizeDelta = {20, 20};
  EXPECT_EQ(child->rect().WorldPosition(), (Vec2{110, 70}));
  panel->rect().localScale = {2, 2};
  EXPECT_EQ(child->rect().WorldPosition(), (Vec2{210, 120}));
  child->rect().SetWorldPosition({10, 20});
  EXPECT_EQ(child->rect().WorldPosition(), (Vec2{10, 20}));
}

TEST(Scheduler, DelayedCallbackNeverRunsForGoneOrInactiveOwner) {
  World world;
  struct Owner : Component {};
  int ran = 0;
  Node* a = world.CreateNode("a");
  Node* b = world.CreateNode("b");
  Node* c = world.CreateNode("c");
  Node* z = world.CreateNode("z");
  world.scheduler().Delay(a->AddComponent<Owner>(), 0.5f, [&] { ran |= 1; });
  Owner* ob = b->AddComponent<Owner>();
  world.scheduler().Delay(ob, 0.5f, [&] { ran |= 2; });
  world.scheduler().Delay(c->AddComponent<Owner>(), 0.5f, [&] { ran |= 4; });
  Owner* oz = z->AddComponent<Owner>();
  world.scheduler().Delay(oz, 0.f, [&] { ran |= 8; });
  EXPECT_EQ(ran, 0);  // a delay of 0 never runs synchronously
  world.Step(0.1f);
  EXPECT_EQ(ran, 8);
  world.Destroy(a);
  ob->SetEnabled(false);
  c->SetActive(false);
  world.Advance(1.0);
  EXPECT_EQ(ran, 8);
  c->SetActive(true);  // reactivation does not revive a dropped wait
  world.Advance(1.0);
  EXPECT_EQ(ran, 8);
}

// Repeats, waits added by a run and waits cancelled by one keep their order
// and times when one long frame holds them all.
TEST(Scheduler, RunsInsideOneLongFrameMatchShortFrames) {
  auto play = [](bool longFrame) {
    World world;
    struct Owner : Component {};
    Owner* o = world.CreateNode("o")->AddComponent<Owner>();
    std::vector<std::string> log;
    auto note = [&](const char* what) {
      log.push_back(std::string(what) + "@" + std::to_string(std::lround(world.time() * 1000)));
    };
    Scheduler& s = world.scheduler();
    const Scheduler::Handle late = s.Delay(o, 0.33f, [&] { note("late"); });
    int runs = 0;
    s.Repeat(0.1f, 5, 0.1f, [&] {
      ++runs;
      note("tick");
      if (runs == 2) s.Delay(o, 0.05f, [&] { note("added"); });
      if (runs == 3) s.Cancel(late);
    });
    s.Delay(o, 0.28f, [&] { note("mid"); });
    if (longFrame)
      world.StepTo(1.0);
    else
      world.Advance(1.0, 1.f / 60.f);
    return log;
  };
  const std::vector<std::string> expected = {"tick@100", "tick@200", "added@250", "mid@280",
                                             "tick@300", "tick@400", "tick@500"};
  EXPECT_EQ(play(true), expected);
  EXPECT_EQ(play(false), expected);
}
