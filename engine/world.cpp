#include "engine/world.h"

#include <algorithm>
#include <stdexcept>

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
constexpr Vec2 kDesignSize{product::kDesignWidth, product::kDesignHeight};
}  // namespace

World::World()
    : tweens_(std::make_unique<TweenManager>()),
      scheduler_(std::make_unique<Scheduler>()),
      resources_(std::make_unique<Resources>()),
      prefs_(std::make_unique<MemoryPreferences>()),
      clock_(std::make_unique<SystemClock>()) {
  previous_ = tCurrent;
  tCurrent = this;
  sceneRoot_ = std::make_unique<Node>(this, "Scene");
  sceneRoot_->rect().sizeDelta = kDesignSize;
  persistentRoot_ = std::make_unique<Node>(this, "DontDestroyOnLoad");
  persistentRoot_->rect().sizeDelta = kDesignSize;
  pool_ = std::make_unique<ObjectPool>(*this);
}

World::~World() {
  // Tear the trees down with their hooks, so services unregister themselves.
  if (sceneRoot_) DestroyNow(sceneRoot_.get());
  if (persistentRoot_) DestroyNow(persistentRoot_.get());
  sceneRoot_.reset();
  persistentRoot_.reset();
  components_.clear();
  pool_.reset();
  if (tCurrent == this) tCurrent = previous_;
}

World* World::Current() { return tCurrent; }

int World::AddHook(Phase phase, Hook hook) {
  int id = nextHook_++;
  hooks_.push_back({id, phase, std::move(hook)});
  return id;
}

void World::RemoveHook(int id) {
  std::erase_if(hooks_, [id](const HookEntry& h) { return h.id == id; });
}

void World::SetPrefs(std::unique_ptr<PreferencesStore> prefs) { prefs_ = std::move(prefs); }
void World::SetClock(std::unique_ptr<Clock> clock) { clock_ = std::move(clock); }

void World::Shutdown() {
  if (prefs_) prefs_->Flush();
}

// ---------------------------------------------------------------- frames

void World::Step(float dt) {
  if (dt < 0) dt = 0;
  inFrame_ = true;
  loop_.dt_ = dt;
  loop_.time_ += dt;
  loop_.frame_++;
  clock_->OnFrame(dt);

  auto runHooks = [this](Phase phase) {
    for (size_t i = 0; i < hooks_.size(); ++i)
      if (hooks_[i].phase == phase) {
        Hook h = hooks_[i].fn;  // the hook may remove itself
        h();
      }
  };
  runHooks(Phase::Input);

  // Updates, in creation order. Components added during this pass start next frame.
  size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (!c || !c->isActiveAndEnabled()) continue;
    try {
      if (!c->started_) {
        c->started_ = true;
        c->Start();
        if (!c->isActiveAndEnabled()) continue;
      }
      c->Update(dt);
    } catch (const std::exception& e) {
      Log::Error("Exception in update of '{}': {}", c->node()->Path(), e.what());
    }
  }

  loop_.fixedAccum_ += dt;
  while (loop_.fixedAccum_ >= FrameLoop::kFixedStep - 1e-6f) {
    loop_.fixedAccum_ -= FrameLoop::kFixedStep;
    size_t m = components_.size();
    for (size_t i = 0; i < m; ++i) {
      Component* c = components_[i];
      if (!c || !c->started_ || !c->isActiveAndEnabled()) continue;
      try {
        c->FixedUpdate(FrameLoop::kFixedStep);
      } catch (const std::exception& e) {
        Log::Error("Exception in fixed update of '{}': {}", c->node()->Path(), e.what());
      }
    }
  }

  tweens_->Update(dt);
  scheduler_->Update(dt);
  runHooks(Phase::Late);

  FlushDestroys();
  if (!pendingScene_.empty()) {
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    LoadSceneNow(name);
  }
  prefs_->CommitFrame();
  inFrame_ = false;
  runHooks(Phase::Render);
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

void World::RegisterComponent(Component* c) { components_.push_back(c); }

void World::MarkDestroy(Node* node) {
  node->destroyRequested_ = true;
  for (auto& c : node->components_) {
    c->destroyRequested_ = true;
    c->RefreshLive();  // delivers OnDisable now: it no longer counts as active
  }
  for (auto& ch : node->children_) MarkDestroy(ch.get());
}

void World::Destroy(Node* node) {
  if (!node || node->destroyRequested_ || node == sceneRoot_.get() || node == persistentRoot_.get()) return;
  MarkDestroy(node);
  destroyNodes_.emplace_back(node);
  if (!deferring()) FlushDestroys();
}

void World::Destroy(Component* component) {
  if (!component || component->destroyRequested_) return;
  component->destroyRequested_ = true;
  component->RefreshLive();
  destroyComponents_.emplace_back(component);
  if (!deferring()) FlushDestroys();
}

void World::DestroyImmediate(Node* node) {
  if (!node) return;
  if (deferring()) {
    Destroy(node);
    return;
  }
  MarkDestroy(node);
  DestroyNow(node);
}

namespace {
void CallDestroyHooks(Node* node) {
  for (auto& ch : std::vector<Node*>([&] {
         std::vector<Node*> v;
         for (size_t i = 0; i < node->childCount(); ++i) v.push_back(node->child(i));
         return v;
       }()))
    CallDestroyHooks(ch);
  for (size_t i = 0; i < node->componentCount(); ++i) {
    Component* c = node->component(i);
    try {
      c->OnDestroy();
    } catch (const std::exception& e) {
      Log::Error("Exception in destroy of '{}': {}", node->Path(), e.what());
    }
  }
}
}  // namespace

void World::DestroyNow(Node* node) {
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
  std::sort(dead.begin(), dead.end());
  std::erase_if(components_, [&](Component* c) { return std::binary_search(dead.begin(), dead.end(), c); });
  if (node == sceneRoot_.get() || node == persistentRoot_.get()) {
    node->children_.clear();
    node->components_.clear();
    node->destroyRequested_ = false;
    return;
  }
  if (Node* parent = node->parent_) {
    auto owned = parent->DetachChild(node);
    owned.reset();
  }
}

void World::DestroyComponentNow(Component* c) {
  try {
    c->OnDestroy();
  } catch (const std::exception& e) {
    Log::Error("Exception in destroy of '{}': {}", c->node()->Path(), e.what());
  }
  std::erase(components_, c);
  Node* n = c->node();
  std::erase_if(n->components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
}

void World::EndAttach() {
  if (--attachDepth_ > 0 || inFrame_) return;
  FlushDestroys();
  if (!pendingScene_.empty()) {
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    LoadSceneNow(name);
  }
}

void World::FlushDestroys() {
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
    LoadSceneNow(name);
}

void World::LoadSceneNow(const std::string& name) {
  auto it = scenes_.find(name);
  if (it == scenes_.end()) throw std::runtime_error("no scene named '" + name + "'");
  DestroyNow(sceneRoot_.get());
  sceneRoot_ = std::make_unique<Node>(this, name);
  sceneRoot_->rect().sizeDelta = kDesignSize;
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

Node* World::FindNode(std::string_view name) const {
  if (Node* n = sceneRoot_->Find(name)) return n;
  return persistentRoot_->Find(name);
}

}  // namespace engine
