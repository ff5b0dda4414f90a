// The frame visits only the components with per-frame work, and runs them
// exactly as a walk over every component in creation order would: same
// components, same order, the same reaction to what the visits change.
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/random.h"
#include "engine/log.h"
#include "engine/ui/animation.h"
#include "engine/world.h"

using namespace engine;

namespace {

std::vector<std::string>* gLog = nullptr;

struct Probe : Component {
  std::string name;
  std::function<void()> onUpdate, onFixed;
  void Note(const char* what) {
    if (!gLog) return;
    gLog->push_back(name);
    gLog->back().append(what);
  }
};
// One class per combination of per-frame hooks.
struct UpdateOnly : Probe {
  void Update(float) override {
    Note(".u");
    if (onUpdate) onUpdate();
  }
};
struct FixedOnly : Probe {
  void FixedUpdate(float) override {
    Note(".f");
    if (onFixed) onFixed();
  }
};
struct StartOnly : Probe {
  void Start() override { Note(".s"); }
};
struct AllHooks : Probe {
  void Start() override { Note(".s"); }
  void Update(float) override {
    Note(".u");
    if (onUpdate) onUpdate();
  }
  void FixedUpdate(float) override {
    Note(".f");
    if (onFixed) onFixed();
  }
};
struct NoHooks : Probe {};

struct Logged {
  std::vector<std::string> log;
  Logged() { gLog = &log; }
  ~Logged() { gLog = nullptr; }
  std::vector<std::string> Take() { return std::exchange(log, {}); }
};

template <class T>
T* Add(Node* n, const std::string& name) {
  T* c = n->AddComponent<T>();
  c->name = name;
  return c;
}

}  // namespace

// Creation order, not tree order; what an earlier visit enables later in the
// order runs in the same pass, what it disables does not; a component added
// during the pass starts in the next frame; Start once, then Update; only
// started components get fixed steps.
TEST(FrameLists, RunInCreationOrderAndFollowWhatVisitsChange) {
  World world;
  world.SetCheckFrameLists(true);
  Logged logged;
  Node* a = world.CreateNode("A");
  Node* b = world.CreateNode("B");
  auto* b1 = Add<UpdateOnly>(b, "b1");
  auto* a1 = Add<UpdateOnly>(a, "a1");  // created after b1 though A comes first in the tree
  auto* late = Add<UpdateOnly>(b, "late");
  auto* gone = Add<AllHooks>(a, "gone");
  Add<NoHooks>(a, "none");
  Add<StartOnly>(b, "start");
  late->SetEnabled(false);
  b1->onUpdate = [&] {
    late->SetEnabled(true);    // later in the order: runs this pass
    gone->SetEnabled(false);   // later too: skipped
    a1->SetEnabled(false);     // (a1 is after b1: skipped)
    b1->onUpdate = [&] { Add<UpdateOnly>(a, "added"); };
  };
  world.Step(1.f / 60.f);
  EXPECT_EQ(logged.Take(), (std::vector<std::string>{"b1.u", "late.u", "start.s"}));

  a1->SetEnabled(true);
  gone->SetEnabled(true);
  world.Step(1.f / 60.f);  // "added" is made during b1's update: next frame
  EXPECT_EQ(logged.Take(), (std::vector<std::string>{"b1.u", "a1.u", "late.u", "gone.s", "gone.u", "gone.f"}));
  b1->onUpdate = nullptr;
  world.Step(1.f / 60.f);
  EXPECT_EQ(logged.Take(), (std::vector<std::string>{"b1.u", "a1.u", "late.u", "gone.u", "added.u", "gone.f"}));

  // Moving a node in the tree does not change when its components run.
  b->SetParent(a, 0);
  a->SetActive(false);
  world.Step(1.f / 60.f);
  EXPECT_TRUE(logged.Take().empty());
  a->SetActive(true);
  world.Step(0.05f);  // two fixed steps
  EXPECT_EQ(logged.Take(),
            (std::vector<std::string>{"b1.u", "a1.u", "late.u", "gone.u", "added.u", "gone.f", "gone.f"}));
  EXPECT_EQ(world.frameListFaults(), 0);
}

// Fixed steps: a component enabled by an earlier fixed update runs in the
// same step, one disabled does not; one not yet started waits for its Start.
TEST(FrameLists, FixedStepsFollowWhatEarlierFixedUpdatesChange) {
  World world;
  world.SetCheckFrameLists(true);
  Logged logged;
  Node* n = world.CreateNode("N");
  auto* first = Add<FixedOnly>(n, "first");
  auto* second = Add<FixedOnly>(n, "second");
  auto* third = Add<FixedOnly>(n, "third");
  auto* never = Add<FixedOnly>(n, "never");
  never->SetEnabled(false);
  world.Step(0.02f);
  EXPECT_EQ(logged.Take(), (std::vector<std::string>{"first.f", "second.f", "third.f"}));
  third->SetEnabled(false);
  world.Step(0.02f);
  EXPECT_EQ(logged.Take(), (std::vector<std::string>{"first.f", "second.f"}));
  first->onFixed = [&] {
    second->SetEnabled(false);
    third->SetEnabled(true);
    never->SetEnabled(true);  // it never had its Start: no fixed steps yet
  };
  world.Step(0.02f);
  EXPECT_EQ(logged.Take(), (std::vector<std::string>{"first.f", "third.f"}));
  EXPECT_EQ(world.fixedListSize(), 2u);
  first->onFixed = nullptr;
  world.Step(0.02f);  // its Start in the update pass, then its fixed step
  EXPECT_EQ(logged.Take(), (std::vector<std::string>{"first.f", "third.f", "never.f"}));
  EXPECT_EQ(world.frameListFaults(), 0);
}

// A resting component is left out of the fixed steps and wakes in its place
// in the order, also when an earlier fixed update wakes it.
TEST(FrameLists, RestingComponentsSkipFixedStepsAndWakeInTheirPlace) {
  struct Sleeper : FixedOnly {
    using Component::SetFixedResting;
  };
  World world;
  world.SetCheckFrameLists(true);
  Logged logged;
  Node* n = world.CreateNode("N");
  auto* first = Add<FixedOnly>(n, "first");
  auto* sleeper = Add<Sleeper>(n, "sleeper");
  Add<FixedOnly>(n, "last");
  world.Step(0.02f);
  EXPECT_EQ(logged.Take(), (std::vector<std::string>{"first.f", "sleeper.f", "last.f"}));
  sleeper->onFixed = [&] { sleeper->SetFixedResting(true); };
  world.Step(0.02f);
  EXPECT_EQ(logged.Take(), (std::vector<std::string>{"first.f", "sleeper.f", "last.f"}));
  world.Step(0.02f);
  EXPECT_EQ(logged.Take(), (std::vector<std::string>{"first.f", "last.f"}));
  EXPECT_EQ(world.fixedListSize(), 2u);
  // Disabled while resting, enabled again: still resting.
  sleeper->SetEnabled(false);
  sleeper->SetEnabled(true);
  world.Step(0.02f);
  EXPECT_EQ(logged.Take(), (std::vector<std::string>{"first.f", "last.f"}));
  sleeper->onFixed = nullptr;
  first->onFixed = [&] { sleeper->SetFixedResting(false); };
  world.Step(0.02f);
  EXPECT_EQ(logged.Take(), (std::vector<std::string>{"first.f", "sleeper.f", "last.f"}));
  EXPECT_EQ(world.frameListFaults(), 0);
}

// Random edits of the tree from inside updates, fixed updates and between
// frames: every pass is checked against the walk over all components.
TEST(FrameLists, RandomEditsKeepTheListsEqualToTheFullWalk) {
  World world;
  world.SetCheckFrameLists(true);
  const LogLevel level = Log::Level();
  Log::SetLevel(LogLevel::Off);  // moves under a node's own descendant are refused with an error
  Utils::Xoshiro256ss rng(20261224);
  int budget = 0;  // edits left in this frame (edits from updates would grow without end)
  std::vector<Ref<Node>> nodes{Ref<Node>(world.CreateNode("root0"))};
  std::vector<Ref<Component>> comps;
  auto pick = [&](auto& v) -> decltype(v[0].get()) {
    for (int tries = 0; tries < 8 && !v.empty(); ++tries)
      if (auto* p = v[rng.Bounded(static_cast<uint32_t>(v.size()))].get()) return p;
    return nullptr;
  };
  std::function<void()> edit = [&] {
    if (budget-- <= 0) return;
    Node* n = pick(nodes);
    switch (rng.Bounded(9)) {
      case 0:
        if (n) nodes.emplace_back((rng.Bounded(2) ? n : world.sceneRoot())->AddChild(std::to_string(nodes.size())));
        break;
      case 1:
      case 2: {
        if (!n) break;
        Probe* p = nullptr;
        switch (rng.Bounded(5)) {
          case 0: p = Add<UpdateOnly>(n, "u"); break;
          case 1: p = Add<FixedOnly>(n, "f"); break;
          case 2: p = Add<StartOnly>(n, "s"); break;
          case 3: p = Add<AllHooks>(n, "a"); break;
          default: p = Add<NoHooks>(n, "x"); break;
        }
        if (rng.Bounded(2)) p->onUpdate = edit;
        if (rng.Bounded(3) == 0) p->onFixed = edit;
        comps.emplace_back(p);
        break;
      }
      case 3:
        if (Component* c = pick(comps)) c->SetEnabled(rng.Bounded(3) != 0);
        break;
      case 4:
        if (n) n->SetActive(rng.Bounded(4) != 0);
        break;
      case 5:
        if (Node* to = pick(nodes); n && to && to != n) n->SetParent(to, static_cast<int>(rng.Bounded(3)) - 1);
        break;
      case 6:
        if (n && rng.Bounded(12) == 0) world.Destroy(n);
        break;
      case 7:
        if (Component* c = pick(comps); c && rng.Bounded(3) == 0) world.Destroy(c);
        break;
      default:
        if (n) n->SetSiblingIndex(0);
        break;
    }
  };
  size_t maxUpdate = 0, maxFixed = 0;
  for (int frame = 0; frame < 400; ++frame) {
    budget = 40;
    for (int i = 0; i < 6; ++i) edit();
    std::erase_if(nodes, [](const Ref<Node>& r) { return !r.alive(); });
    std::erase_if(comps, [](const Ref<Component>& r) { return !r.alive(); });
    if (nodes.empty()) nodes.emplace_back(world.CreateNode("again"));
    // Frames of 1/60 s up to 0.25 s: from none to a dozen fixed steps.
    world.Step(rng.Bounded(4) == 0 ? 0.25f : 1.f / 60.f);
    maxUpdate = std::max(maxUpdate, world.updateListSize());
    maxFixed = std::max(maxFixed, world.fixedListSize());
  }
  Log::SetLevel(level);
  EXPECT_EQ(world.frameListFaults(), 0);
  EXPECT_GT(maxUpdate, 10u);
  EXPECT_GT(maxFixed, 10u);
  std::printf("%zu components at the end; up to %zu in the update list, %zu in the fixed list\n",
              world.componentCount(), maxUpdate, maxFixed);
}

// An animator that plays nothing rests: no update pass visits it. Played by
// an earlier component's update, it wakes in its place and advances in that
// same pass; played by a later one, from the next pass on. When its state
// ends it rests again; a looping state keeps it awake.
TEST(FrameLists, IdleAnimatorsRestAndWakeInTheirPlace) {
  for (const bool byEarlier : {true, false}) {
    SCOPED_TRACE(byEarlier ? "played by an earlier update" : "played by a later update");
    World world;
    world.SetCheckFrameLists(true);
    Node* n = world.CreateNode("N");
    auto* first = Add<UpdateOnly>(n, "first");
    auto* anim = n->AddComponent<Animator>();
    anim->AddState({"pop", 0.5f});
    anim->AddState({"spin", 0.25f, true});
    auto* last = Add<UpdateOnly>(n, "last");
    auto listed = [&] {
      auto list = world.UpdatingComponents();
      return std::find(list.begin(), list.end(), anim) != list.end();
    };
    std::vector<double> done;
    anim->onComplete.AddListener([&](const std::string&) { done.push_back(world.time()); });
    world.Step(1.f / 60.f);  // every one has started
    EXPECT_FALSE(listed());
    (byEarlier ? first : last)->onUpdate = [&] {
      anim->Play("pop");
      (byEarlier ? first : last)->onUpdate = nullptr;
    };
    world.Step(1.f / 60.f);
    const double playedAt = world.time();
    EXPECT_TRUE(listed());
    for (int i = 0; i < 40; ++i) world.Step(1.f / 60.f);
    ASSERT_EQ(done.size(), 1u);
    // 30 updates of 1/60 s, the first in the frame it was played in when it
    // came later in the order than the update that played it.
    EXPECT_NEAR(done[0] - playedAt, (byEarlier ? 29.0 : 30.0) / 60.0, 1e-6);
    EXPECT_FALSE(listed());
    // A loop stays awake through long frames and reports each cycle.
    anim->Play("spin");
    world.Step(0.25f);
    world.Step(0.25f);
    EXPECT_TRUE(listed());
    EXPECT_EQ(done.size(), 3u);
    anim->Stop();
    EXPECT_FALSE(listed());
    world.Step(0.25f);
    EXPECT_EQ(done.size(), 3u);
    EXPECT_EQ(world.frameListFaults(), 0);
  }
}
