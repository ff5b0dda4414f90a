#include "engine/world.h"

#include "engine/ui/screen.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <typeinfo>

#include "engine/guard.h"
#include "engine/log.h"
#include "engine/object_pool.h"
#include "engine/prefs.h"
#include "engine/product.h"
#include "engine/resources.h"
#include "engine/scheduler.h"
#include "engine/tween.h"

namespace engine {
namespace {
thread_local World* tCurrent = nullptr;
thread_local std::vector<World*> tWorlds;  // the thread's live worlds, oldest first

// Makes `w` the current world while a frame, a scene load or the teardown
// runs, so the game's look-ups find this world's services even when another
// world of the thread was made later.
class CurrentScope {
 public:
  explicit CurrentScope(World* w) : saved_(tCurrent) { tCurrent = w; }
  ~CurrentScope() { tCurrent = saved_; }
  CurrentScope(const CurrentScope&) = delete;
  CurrentScope& operator=(const CurrentScope&) = delete;

 private:
  World* saved_;
};
constexpr Vec2 kDesignSize{product::kDesignWidth, product::kDesignHeight};
}  // namespace

World::World()
    : tweens_(std::make_unique<TweenManager>(&loop_)),
      scheduler_(std::make_unique<Scheduler>(&loop_)),
      resources_(std::make_unique<Resources>()),
      prefs_(std::make_unique<MemoryPreferences>()),
      clock_(std::make_unique<SystemClock>()) {
  loop_.clock_ = clock_.get();
  tWorlds.push_back(this);
  tCurrent = this;
  sceneRoot_ = std::make_unique<Node>(this, "Scene");
  sceneRoot_->rect().sizeDelta = kDesignSize;
  persistentRoot_ = std::make_unique<Node>(this, "DontDestroyOnLoad");
  persistentRoot_->rect().sizeDelta = kDesignSize;
  pool_ = std::make_unique<ObjectPool>(*this);
#ifndef NDEBUG
  checkLists_ = abortOnListFault_ = true;
#endif
  static const bool kCheckFromEnv = [] {
    const char* v = std::getenv("EGGLINE_CHECK_FRAME");
    return v && *v && std::string_view(v) != "0";
  }();
  if (kCheckFromEnv) checkLists_ = abortOnListFault_ = true;
}

World::~World() {
  // Tear the trees down with their hooks, so services unregister themselves.
  {
  CurrentScope current(this);
  dying_ = true;
  pendingScene_.clear();
  if (sceneRoot_) DestroyNow(sceneRoot_.get());
  if (persistentRoot_) DestroyNow(persistentRoot_.get());
  sceneRoot_.reset();
  persistentRoot_.reset();
  components_.clear();
  updateList_.clear();
  fixedList_.clear();
  stretchList_.clear();
  pool_.reset();
  // Newest first; a service made while another is destroyed goes too.
  while (!serviceOrder_.empty()) {
    const size_t slot = serviceOrder_.back();
    serviceOrder_.pop_back();
    std::shared_ptr<void> gone = std::move(services_[slot]);
    gone.reset();
  }
  services_.clear();
  }
  std::erase(tWorlds, this);
  if (tCurrent == this) tCurrent = tWorlds.empty() ? nullptr : tWorlds.back();
}

World* World::Current() { return tCurrent; }

World::Scope::Scope(World& world) : saved_(tCurrent) { tCurrent = &world; }
World::Scope::~Scope() { tCurrent = saved_; }

size_t World::NextServiceSlot() {
  static std::atomic<size_t> next{0};
  return next++;
}

int World::AddHook(Phase phase, Hook hook) {
  int id = nextHook_++;
  hooks_.push_back({id, phase, std::move(hook)});
  return id;
}

void World::RemoveHook(int id) {
  std::erase_if(hooks_, [id](const HookEntry& h) { return h.id == id; });
}

void World::SetPrefs(std::unique_ptr<PreferencesStore> prefs) { prefs_ = std::move(prefs); }
void World::SetClock(std::unique_ptr<Clock> clock) {
  clock_ = std::move(clock);
  loop_.clock_ = clock_.get();
  if (clock_) clock_->OnTime(loop_.now_);
}

void World::Shutdown() {
  if (prefs_) prefs_->Flush();
}

// ---------------------------------------------------------------- frames

void FrameLoop::SetNow(double t) {
  now_ = t;
  if (clock_) clock_->OnTime(t);
}

void World::Step(float dt) { StepTo(loop_.end_ + std::max(0.f, dt)); }

void World::StepTo(double end) {
  CurrentScope current(this);
  const double t0 = loop_.end_;
  if (!(end >= t0)) end = t0;
  const float dt = static_cast<float>(end - t0);
  inFrame_ = true;
  // The roots cover what the output shows (more than the design on a window
  // of another shape), so stretched backgrounds and layers fill it.
  Vec2 visible = Screen::VisibleSize();
  if (sceneRoot_ && sceneRoot_->rect().sizeDelta != visible) sceneRoot_->rect().sizeDelta = visible;
  if (persistentRoot_ && persistentRoot_->rect().sizeDelta != visible) persistentRoot_->rect().sizeDelta = visible;
  loop_.dt_ = dt;
  loop_.end_ = end;
  loop_.frame_++;
  // A frame longer than 1/60 s is played as stretches of 1/60 s: at each
  // stretch's end the components that start then and the ones that ask
  // for it are updated, then the stretch's timed callbacks run. The other
  // components update once, in the first stretch (as in a short frame:
  // updates, then the timed part). A frame of 1/60 s or less is one
  // stretch.
  constexpr double kStretch = 1.0 / 60.0;
  constexpr double kSlack = 1e-6;
  auto stretchEnd = [&](double from) { return from + kStretch < end - kSlack ? from + kStretch : end; };
  double from = t0;
  double to = stretchEnd(from);
  // Input arrives at the end of the first stretch (the frame's end when it is one).
  loop_.SetNow(to);

  auto runHooks = [this](Phase phase) {
    for (size_t i = 0; i < hooks_.size(); ++i)
      if (hooks_[i].phase == phase) {
        Hook h = hooks_[i].fn;  // the hook may remove itself
        Guarded(phase == Phase::Input ? "input hook" : phase == Phase::Late ? "late hook" : "render hook", nullptr, h);
      }
  };
  runHooks(Phase::Input);

  for (;;) {
    loop_.SetNow(to);
    const float step = static_cast<float>(to - from);
    if (from > t0) {
      RunStretchUpdates(step);
    } else {
      // Updates, in creation order. Components added during this pass start next frame.
      // They run at the frame's end (what they start counts from there),
      // those updated every 1/60 s at the stretch's.
      RunList(updateList_, updateVersion_, nextSeq_, false, [this, dt, step, to, end](Component* c) {
        if (!c->isActiveAndEnabled()) return;
        loop_.SetNow(c->updateEverySixtieth_ ? to : end);
        Guarded("update", c->node(), [this, c, dt, step] {
          if (!c->started_) {
            c->started_ = true;
            SyncLists(c);  // into the fixed list; out of this one without an Update
            c->Start();
            if (!c->isActiveAndEnabled()) return;
          }
          if (!c->updateResting_) c->Update(c->updateEverySixtieth_ ? step : dt);
        });
      });
    }
    loop_.SetNow(to);
    RunTimed(from, to);
    if (to >= end) break;
    // A scene asked for in this stretch loads at its end, as it would at the
    // end of a 1/60 s frame.
    if (!pendingScene_.empty()) {
      Guarded("deferred destroys", nullptr, [this] { FlushDestroys(); });
      LoadPendingScene();
    }
    from = to;
    to = stretchEnd(from);
  }
  loop_.SetNow(end);
  runHooks(Phase::Late);

  Guarded("deferred destroys", nullptr, [this] { FlushDestroys(); });
  LoadPendingScene();
  Guarded("preferences commit", nullptr, [this] { prefs_->CommitFrame(); });
  inFrame_ = false;
  runHooks(Phase::Render);
}

namespace {
// While a listed component runs, the next ones are fetched: the one after
// next, and the node of the next (its state is read first).
void PrefetchAhead(const std::vector<Component*>& list, size_t next) {
  if (next + 1 < list.size()) __builtin_prefetch(list[next + 1]);
  if (next < list.size()) __builtin_prefetch(list[next]->node());
}
}  // namespace

void World::RunStretchUpdates(float step) {
  // Over the stretch list (what starts now or asks for every 1/60 s) by
  // creation number, as RunList does: a visit may change the list.
  uint64_t seen = stretchVersion_;
  size_t i = 0;
  uint64_t last = 0;
  const uint64_t limit = nextSeq_;
  for (;;) {
    if (stretchVersion_ != seen) {
      seen = stretchVersion_;
      i = static_cast<size_t>(std::lower_bound(stretchList_.begin(), stretchList_.end(), last + 1, BySeq) -
                              stretchList_.begin());
    }
    if (i >= stretchList_.size() || stretchList_[i]->seq_ >= limit) break;
    Component* c = stretchList_[i++];
    last = c->seq_;
    PrefetchAhead(stretchList_, i);
    if (c->started_ && !c->updateEverySixtieth_) continue;
    if (!c->isActiveAndEnabled()) continue;
    Guarded("update", c->node(), [this, c, step] {
      if (!c->started_) {
        c->started_ = true;
        SyncLists(c);
        c->Start();
        if (!c->isActiveAndEnabled()) return;
      }
      if (c->updateEverySixtieth_ && (c->tickKinds_ & Component::kTickUpdate) && !c->updateResting_) c->Update(step);
    });
  }
}

void World::RunFixedStep() {
  RunList(fixedList_, fixedVersion_, nextSeq_, true, [](Component* c) {
    if (!c->started_ || !c->isActiveAndEnabled()) return;
    Guarded("fixed update", c->node(), [c] { c->FixedUpdate(FrameLoop::kFixedStep); });
  });
}

void World::RunTimed(double t0, double t1) {
  // Fixed steps, tween callbacks and delayed calls run at their own game
  // times in time order, so a long frame plays like many short ones: a wait
  // or tween started by a callback begins at that callback's time, not at
  // the frame's end. Between two such times the tweens advance in one go.
  constexpr double kSlack = 1e-6;  // as the scheduler's
  double at = t0;
  for (;;) {
    const double fixedDue = static_cast<double>(loop_.fixedSteps_ + 1) * static_cast<double>(FrameLoop::kFixedStep);
    const bool fixedInFrame = fixedDue <= t1 + kSlack;
    double next = fixedInFrame ? std::min(fixedDue, t1) : t1;
    const double due = scheduler_->NextDue();
    if (due < next) next = std::max(due, at);
    // The tweens set "now" to each of their callbacks' times.
    Guarded("tweens", nullptr, [this, next] { tweens_->AdvanceTo(next); });
    at = next;
    loop_.SetNow(next);
    if (fixedInFrame && fixedDue <= next + kSlack) {
      ++loop_.fixedSteps_;
      loop_.SetNow(fixedDue);
      RunFixedStep();
    }
    const bool last = next >= t1;
    Guarded("delayed calls", nullptr, [this, next, last] { scheduler_->RunDue(next, last); });
    if (last) {
      // Callbacks at the frame's end may have started more that is due in it.
      const double again = static_cast<double>(loop_.fixedSteps_ + 1) * static_cast<double>(FrameLoop::kFixedStep);
      if (again > t1 + kSlack && scheduler_->NextDue() > t1 + kSlack) break;
    }
  }
}

void World::Advance(double seconds, float maxFrame) {
  if (maxFrame <= 0) maxFrame = 1.f / 60.f;
  double left = seconds;
  while (left > 1e-9) {
    float dt = static_cast<float>(std::min<double>(left, maxFrame));
    Step(dt);
    left -= dt;
  }
}

// ---------------------------------------------------------------- graph

Node* World::CreateNode(std::string name, Node* parent) {
  if (!parent) parent = sceneRoot_.get();
  return parent->AddChild(std::move(name));
}

void World::RegisterComponent(Component* c) {
  // A component whose class overrides none of Start, Update and FixedUpdate
  // has nothing for the frame to run: it is never listed.
  bool hooks = c->tickKinds_ & (Component::kTickUpdate | Component::kTickFixed | Component::kTickStart);
  if (!hooks) c->started_ = true;
  c->seq_ = nextSeq_++;
  components_.push_back(c);
}

void World::OnComponentLive(Component* c) { SyncLists(c); }

void World::SyncLists(Component* c) {
  auto place = [](std::vector<Component*>& list, Component* c, bool want, bool& listed, uint64_t& version) {
    if (want == listed) return;
    auto it = std::lower_bound(list.begin(), list.end(), c->seq_, BySeq);
    if (want)
      list.insert(it, c);
    else if (it != list.end() && *it == c)
      list.erase(it);
    listed = want;
    ++version;
  };
  const bool hasUpdate = (c->tickKinds_ & Component::kTickUpdate) && !c->updateResting_;
  const bool hasFixed = c->tickKinds_ & Component::kTickFixed;
  place(updateList_, c, c->live_ && (hasUpdate || !c->started_), c->inUpdateList_, updateVersion_);
  place(fixedList_, c, c->live_ && c->started_ && hasFixed && !c->fixedResting_, c->inFixedList_, fixedVersion_);
  place(stretchList_, c, c->live_ && (!c->started_ || (c->updateEverySixtieth_ && hasUpdate)), c->inStretchList_,
        stretchVersion_);
}

void World::Unlist(Component* c) {
  if (!c->inUpdateList_ && !c->inFixedList_ && !c->inStretchList_) return;
  const bool live = c->live_;
  c->live_ = false;
  SyncLists(c);
  c->live_ = live;
}

bool World::BySeq(const Component* c, uint64_t seq) { return c->seq_ < seq; }

// What the frame ran before the lists: every component, in creation order,
// with these conditions checked when the walk reached it.
bool World::WalkWouldRun(const Component* c, bool fixed) {
  if (!c->isActiveAndEnabled()) return false;
  return fixed ? (c->tickKinds_ & Component::kTickFixed) && c->started_ && !c->fixedResting_
               : ((c->tickKinds_ & Component::kTickUpdate) && !c->updateResting_) || !c->started_;
}

void World::CheckSkipped(size_t& cursor, uint64_t upTo, bool fixed, const char* pass) {
  for (; cursor < components_.size() && components_[cursor]->seq_ < upTo; ++cursor) {
    Component* c = components_[cursor];
    if (WalkWouldRun(c, fixed)) ListFault(c, "was left out of", pass);
  }
}

void World::ListFault(const Component* c, const char* what, const char* pass) {
  ++listFaults_;
  Log::Error("frame lists: {} ({}) {} the {} pass", c->node()->Path(), typeid(*c).name(), what, pass);
  if (abortOnListFault_) std::abort();
}

template <class F>
void World::RunList(std::vector<Component*>& list, const uint64_t& version, uint64_t limit, bool fixed, F&& visit) {
  // By creation number, not by index: a visit may add to or take from the
  // list (it enables, disables, activates or starts components), and the
  // pass then goes on after the last one it ran, as a walk over every
  // component in creation order would.
  uint64_t seen = version;
  size_t i = 0;
  uint64_t last = 0;
  size_t cursor = 0;
  const char* pass = fixed ? "fixed update" : "update";
  for (;;) {
    if (version != seen) {
      seen = version;
      i = static_cast<size_t>(std::lower_bound(list.begin(), list.end(), last + 1, BySeq) - list.begin());
    }
    if (i >= list.size() || list[i]->seq_ >= limit) break;
    Component* c = list[i++];
    last = c->seq_;
    if (checkLists_) {
      CheckSkipped(cursor, last, fixed, pass);
      if (cursor < components_.size() && components_[cursor] == c) ++cursor;
      if (c->isActiveAndEnabled() && !WalkWouldRun(c, fixed)) ListFault(c, "has nothing for", pass);
    }
    visit(c);
  }
  if (checkLists_) CheckSkipped(cursor, limit, fixed, pass);
}

World::WalkGuard::WalkGuard(World* world) : world_(world), unwinding_(std::uncaught_exceptions()) {
  if (world_) ++world_->walkDepth_;
}

World::WalkGuard::~WalkGuard() {
  if (world_) world_->EndWalk(std::uncaught_exceptions() > unwinding_);
}

void World::EndWalk(bool unwinding) {
  if (--walkDepth_ > 0 || inFrame_ || settling_ || unwinding) return;
  // What waited for the walk: it runs now, and a failure there is logged
  // rather than thrown out of the walk's end.
  Guarded("deferred destroys", nullptr, [this] { FlushDestroys(); });
  LoadPendingScene();
}

void World::MarkDestroy(Node* node) {
  // By index, over the components and children present now: a hook below may
  // add more (they are born marked: their node no longer counts as active).
  node->destroyRequested_ = true;
  const size_t nc = node->components_.size();
  for (size_t i = 0; i < nc && i < node->components_.size(); ++i) {
    Component* c = node->components_[i].get();
    c->destroyRequested_ = true;
    c->RefreshLive();  // delivers OnDisable now: it no longer counts as active
  }
  const size_t nn = node->children_.size();
  for (size_t i = 0; i < nn && i < node->children_.size(); ++i) MarkDestroy(node->children_[i].get());
}

void World::Destroy(Node* node) {
  if (!node || node->destroyRequested_ || node == sceneRoot_.get() || node == persistentRoot_.get()) return;
  {
    WalkGuard walk(this);
    MarkDestroy(node);
    destroyNodes_.emplace_back(node);
  }
  if (!deferring()) FlushDestroys();
}

void World::Destroy(Component* component) {
  if (!component || component->destroyRequested_) return;
  {
    WalkGuard walk(this);
    component->destroyRequested_ = true;
    component->RefreshLive();
    destroyComponents_.emplace_back(component);
  }
  if (!deferring()) FlushDestroys();
}

void World::DestroyImmediate(Node* node) {
  if (!node) return;
  if (deferring()) {
    Destroy(node);
    return;
  }
  DestroyNow(node);
}

namespace {
// Children first, then the node's own components. Nothing is freed while
// this runs (destroys asked for by the hooks wait for the walk to end), so
// the counts taken here stay valid; parts added by a hook get no hook.
void CallDestroyHooks(Node* node) {
  const size_t nn = node->childCount();
  for (size_t i = 0; i < nn && i < node->childCount(); ++i) CallDestroyHooks(node->child(i));
  const size_t nc = node->componentCount();
  for (size_t i = 0; i < nc && i < node->componentCount(); ++i) {
    Component* c = node->component(i);
    Guarded("destroy", node, [c] { c->OnDestroy(); });
  }
}
}  // namespace

void World::DestroyNow(Node* node) {
  WalkGuard walk(this);
  MarkDestroy(node);
  CallDestroyHooks(node);
  tweens_->KillTarget(node);
  // Drop every component of the subtree from the update list before freeing.
  std::vector<Component*> dead;
  std::function<void(Node*)> collect = [&](Node* n) {
    for (auto& c : n->components_) dead.push_back(c.get());
    for (auto& ch : n->children_) {
      tweens_->KillTarget(ch.get());
      collect(ch.get());
    }
  };
  collect(node);
  for (Component* c : dead) Unlist(c);
  if (!dead.empty()) {
    // The registry is in creation order: close the gaps from the first dead
    // component on, meeting the dead ones in the same order.
    std::sort(dead.begin(), dead.end(), [](const Component* a, const Component* b) { return a->seq_ < b->seq_; });
    auto out = std::lower_bound(components_.begin(), components_.end(), dead.front()->seq_, BySeq);
    size_t k = 0;
    for (auto it = out; it != components_.end(); ++it) {
      if (k < dead.size() && *it == dead[k]) {
        ++k;
        continue;
      }
      *out++ = *it;
    }
    components_.erase(out, components_.end());
    if (k < dead.size()) {  // not all where their numbers put them: the long way for the rest
      std::vector<Component*> rest(dead.begin() + static_cast<std::ptrdiff_t>(k), dead.end());
      std::sort(rest.begin(), rest.end());
      std::erase_if(components_, [&](Component* c) { return std::binary_search(rest.begin(), rest.end(), c); });
    }
  }
  if (node == sceneRoot_.get() || node == persistentRoot_.get()) {
    node->children_.clear();
    node->components_.clear();
    node->drawRoles_ = 0;
    node->destroyRequested_ = false;
    return;
  }
  if (Node* parent = node->parent_) {
    auto owned = parent->DetachChild(node);
    owned.reset();
  }
}

void World::DestroyComponentNow(Component* c) {
  {
    WalkGuard walk(this);
    Guarded("destroy", c->node(), [c] { c->OnDestroy(); });
  }
  Unlist(c);
  std::erase_if(components_, [c](Component* e) { return e == c; });
  Node* n = c->node();
  std::erase_if(n->components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
  n->drawRoles_ = 0;
  for (auto& p : n->components_) n->drawRoles_ |= p->drawRole();
}

void World::FlushDestroys() {
  // One flush at a time: destroys asked for by the hooks it runs join its loop.
  if (settling_) return;
  settling_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{settling_};
  while (!destroyNodes_.empty() || !destroyComponents_.empty()) {
    auto nodes = std::move(destroyNodes_);
    auto comps = std::move(destroyComponents_);
    destroyNodes_.clear();
    destroyComponents_.clear();
    for (auto& c : comps)
      if (Component* p = c.get()) DestroyComponentNow(p);
    for (auto& r : nodes)
      if (Node* n = r.get()) DestroyNow(n);
  }
}

void World::DontDestroyOnLoad(Node* node) {
  if (node) node->SetParent(persistentRoot_.get());
}

// ---------------------------------------------------------------- scenes

void World::RegisterScene(const std::string& name, SceneBuilder builder) { scenes_[name] = std::move(builder); }
bool World::HasScene(const std::string& name) const { return scenes_.count(name) > 0; }

void World::LoadScene(const std::string& name) {
  if (!HasScene(name)) throw std::runtime_error("no scene named '" + name + "'");
  if (deferring())
    pendingScene_ = name;
  else
    LoadSceneInPlace(name);
}

void World::LoadSceneNow(const std::string& name) { LoadScene(name); }

void World::LoadPendingScene() {
  if (pendingScene_.empty() || dying_) return;
  std::string name = std::move(pendingScene_);
  pendingScene_.clear();
  Guarded("scene load", nullptr, [this, &name] { LoadSceneInPlace(name); });
}

void World::LoadSceneInPlace(const std::string& name) {
  auto it = scenes_.find(name);
  if (it == scenes_.end()) throw std::runtime_error("no scene named '" + name + "'");
  // Teardown and build are one walk: a load or destroy asked for by either
  // waits until the new scene stands.
  CurrentScope current(this);
  WalkGuard walk(this);
  DestroyNow(sceneRoot_.get());
  sceneRoot_ = std::make_unique<Node>(this, name);
  sceneRoot_->rect().sizeDelta = Screen::VisibleSize();
  activeScene_ = name;
  Log::Info("Scene '{}' loaded", name);
  it->second(*this, sceneRoot_.get());
}

Node* World::FindPath(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  if (head == sceneRoot_->name()) return rest.empty() ? sceneRoot_.get() : sceneRoot_->FindPath(rest);
  if (head == persistentRoot_->name()) return rest.empty() ? persistentRoot_.get() : persistentRoot_->FindPath(rest);
  if (Node* n = sceneRoot_->FindPath(path)) return n;
  return persistentRoot_->FindPath(path);
}

void World::IndexName(Node* node) { names_[node->name_].push_back(node); }

void World::UnindexName(Node* node) {
  auto it = names_.find(node->name_);
  if (it == names_.end()) return;
  std::vector<Node*>& v = it->second;
  auto at = std::find(v.begin(), v.end(), node);
  if (at == v.end()) return;
  *at = v.back();
  v.pop_back();
}

const std::vector<Node*>* World::NamedNodes(std::string_view name) const {
  auto it = names_.find(name);
  return it == names_.end() ? nullptr : &it->second;
}

Node* World::FindNode(std::string_view name) const {
  if (Node* n = sceneRoot_->Find(name)) return n;
  return persistentRoot_->Find(name);
}

}  // namespace engine
