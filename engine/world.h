#pragma once
// The world: one scene graph, the frame loop that owns game time, and the
// per-world services of the engine (tweens, delayed callbacks, preferences,
// resources, the clock). One world per thread is "current"; the game reaches
// engine services through it.
//
// Frame order (Step):
//   input hook -> component Start/Update -> fixed steps (0.02 s, accumulated)
//   -> tweens -> delayed callbacks and timers -> late hooks -> deferred
//   destroys and scene load -> preference commit -> render hook.
//
// Nothing a callback does can break the walk it runs in. While the frame or
// any walk over the tree runs (life-cycle hooks delivered by SetActive,
// SetEnabled, SetParent, AddComponent, Destroy, scene teardown), destroys
// and scene loads wait until the outermost walk has ended; components added
// get their own Awake and OnEnable at once, but a walk only visits the
// components and children that were there when it began. Every callback runs
// under the policy of engine/guard.h: an exception is logged with the node
// path and the frame goes on, always finishing its deferred destroys and its
// preferences commit.
#include <cstdint>
#include <functional>
#include <type_traits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/clock.h"
#include "engine/node.h"

namespace engine {

class TweenManager;
class Scheduler;
class PreferencesStore;
class Resources;
class ObjectPool;

class FrameLoop {
 public:
  static constexpr float kFixedStep = 0.02f;
  // Game time now: the end of the frame, except while a timed callback runs
  // inside a frame (a delayed call, a timer, a tween's callback, a fixed
  // step), when it is that callback's own time.
  double time() const { return now_; }
  // The end of the current (or last) frame.
  double frameEnd() const { return end_; }
  // "Now" is the frame's end (the moment that is drawn), or no frame runs.
  bool atFrameEnd() const { return now_ >= end_ - 1e-9; }
  float deltaTime() const { return dt_; }
  uint64_t frameCount() const { return frame_; }
  // Fixed steps run so far; step n is due at n x kFixedStep.
  uint64_t fixedSteps() const { return fixedSteps_; }
  // Moves "now" while a frame runs its timed callbacks (the scheduler and
  // the tweens call it).
  void SetNow(double t);

 private:
  friend class World;
  double end_ = 0;
  double now_ = 0;
  float dt_ = 0;
  uint64_t frame_ = 0;
  uint64_t fixedSteps_ = 0;
  Clock* clock_ = nullptr;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The current world of this thread: the one running a frame, a scene load
  // or its teardown; otherwise the last one created and not yet gone.
  static World* Current();
  // Makes `world` the current one of this thread for the scope's lifetime
  // (the frame, a scene load and the teardown use it; so do driver commands,
  // and tests reading one of two worlds).
  class Scope {
   public:
    explicit Scope(World& world);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    World* saved_;
  };

  // --- frames ---
  // Runs one frame of `dt` seconds of game time.
  void Step(float dt);
  // Runs one frame that ends at game time `end` exactly (frames of a fixed
  // grid, e.g. ticks split into 1/60 s frames, land on the grid's times).
  void StepTo(double end);
  // Runs frames of at most `maxFrame` seconds until `seconds` have passed.
  void Advance(double seconds, float maxFrame = 1.f / 60.f);
  FrameLoop& loop() { return loop_; }
  double time() const { return loop_.time(); }

  using Hook = std::function<void()>;
  enum class Phase { Input, Late, Render };
  int AddHook(Phase phase, Hook hook);
  void RemoveHook(int id);

  // --- scene graph ---
  // The root of the active scene (named after the scene).
  Node* sceneRoot() const { return sceneRoot_.get(); }
  // Nodes kept across scene loads live under this root.
  Node* persistentRoot() const { return persistentRoot_.get(); }
  // Creates a node under `parent`, or under the scene root.
  Node* CreateNode(std::string name, Node* parent = nullptr);
  // Requests destruction at the end of the frame.
  void Destroy(Node* node);
  void Destroy(Component* component);
  // Destroys at once (outside updates only: tests, scene teardown).
  void DestroyImmediate(Node* node);
  void DontDestroyOnLoad(Node* node);

  using SceneBuilder = std::function<void(World&, Node* root)>;
  void RegisterScene(const std::string& name, SceneBuilder builder);
  bool HasScene(const std::string& name) const;
  // Loads at the end of the current frame (or at once when no frame runs).
  void LoadScene(const std::string& name);
  // Loads at once; inside a frame or a walk it waits like LoadScene (the
  // tree being walked is not torn down under the walk).
  void LoadSceneNow(const std::string& name);
  const std::string& activeSceneName() const { return activeScene_; }

  // Finds "Scene/child/grandchild" from the scene root or "DontDestroyOnLoad/...".
  Node* FindPath(std::string_view path) const;
  // First node with this name in the scene, then among persistent nodes.
  Node* FindNode(std::string_view name) const;

  // --- services ---
  TweenManager& tweens() { return *tweens_; }
  Scheduler& scheduler() { return *scheduler_; }
  ObjectPool& pool() { return *pool_; }
  Resources& resources() { return *resources_; }
  PreferencesStore& prefs() { return *prefs_; }
  void SetPrefs(std::unique_ptr<PreferencesStore> prefs);
  Clock& clock() { return *clock_; }
  void SetClock(std::unique_ptr<Clock> clock);

  // The world's own object of type T, made on first use (from the world when
  // T has a constructor taking World&) and destroyed with the world, after
  // its trees, newest first. This is where process-wide state of the game
  // lives, so two worlds (simulator threads, tests) share none of it.
  template <class T>
  T& Service() {
    const size_t slot = ServiceSlot<T>();
    if (slot < services_.size() && services_[slot]) return *static_cast<T*>(services_[slot].get());
    std::shared_ptr<T> made;
    if constexpr (std::is_constructible_v<T, World&>)
      made = std::make_shared<T>(*this);
    else
      made = std::make_shared<T>();
    T& ref = *made;
    if (slot >= services_.size()) services_.resize(slot + 1);
    services_[slot] = std::move(made);
    serviceOrder_.push_back(slot);
    return ref;
  }
  // The service of type T when it was made, else null.
  template <class T>
  T* FindService() const {
    const size_t slot = ServiceSlot<T>();
    return slot < services_.size() ? static_cast<T*>(services_[slot].get()) : nullptr;
  }

  // Flushes the preferences (the commit on quit).
  void Shutdown();

  bool inFrame() const { return inFrame_; }
  // True while the frame or a walk over the tree runs (destroys wait).
  bool deferring() const { return inFrame_ || walkDepth_ > 0; }

  // Marks a walk over the tree for its lifetime: destroys and scene loads
  // asked for meanwhile wait until the outermost walk ends.
  class WalkGuard {
   public:
    explicit WalkGuard(World* world);
    ~WalkGuard();
    WalkGuard(const WalkGuard&) = delete;
    WalkGuard& operator=(const WalkGuard&) = delete;

   private:
    World* world_;
    int unwinding_;
  };
  // Every component of the world, active or not.
  size_t componentCount() const { return components_.size(); }
  // The components the frame visits now: those active and enabled whose
  // class has an Update (or a Start not yet run), and the started ones with
  // a FixedUpdate.
  size_t updateListSize() const { return updateList_.size(); }
  size_t fixedListSize() const { return fixedList_.size(); }
  // Checks every pass of every frame against a walk over all components
  // (the lists must name exactly the components that walk would run, in the
  // same order): a difference is logged and counted. On, and aborting at
  // the first difference, in builds with assertions and with
  // EGGLINE_CHECK_FRAME=1 in the environment.
  void SetCheckFrameLists(bool on) {
    checkLists_ = on;
    abortOnListFault_ = false;
  }
  int frameListFaults() const { return listFaults_; }
  // The components the next update pass visits, in order.
  std::vector<Component*> UpdatingComponents() const { return updateList_; }

 private:
  friend class Node;
  friend class Component;
  static size_t NextServiceSlot();
  template <class T>
  static size_t ServiceSlot() {
    static const size_t slot = NextServiceSlot();
    return slot;
  }
  void RegisterComponent(Component* c);
  // The component's live state (or start) changed: its list places follow.
  void OnComponentLive(Component* c);
  void SyncLists(Component* c);
  void Unlist(Component* c);
  // Runs `visit` on the listed components created before `limit`, in
  // creation order, also when visits change the list.
  template <class F>
  void RunList(std::vector<Component*>& list, const uint64_t& version, uint64_t limit, bool fixed, F&& visit);
  // Check mode: the components between two visits that the full walk would
  // have run.
  void CheckSkipped(size_t& cursor, uint64_t upTo, bool fixed, const char* pass);
  void ListFault(const Component* c, const char* what, const char* pass);
  static bool BySeq(const Component* c, uint64_t seq);
  static bool WalkWouldRun(const Component* c, bool fixed);
  void DestroyNow(Node* node);
  void DestroyComponentNow(Component* c);
  void FlushDestroys();
  void MarkDestroy(Node* node);
  void LoadSceneInPlace(const std::string& name);
  void LoadPendingScene();
  // The end of the outermost walk outside a frame: runs what waited.
  void EndWalk(bool unwinding);
  // The timed part of a frame from t0 to t1: fixed steps, tweens and
  // delayed calls in the order of their game times.
  void RunTimed(double t0, double t1);
  void RunFixedStep();
  // Inside a long frame, at the end of each 1/60 s stretch after the
  // first: the components that start then and those updated every 1/60 s.
  void RunStretchUpdates(float step);

  FrameLoop loop_;
  // The world's nodes by name, in no order (Node::Find picks the one its
  // search order meets first). Declared before the trees: it outlives them.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::vector<Node*>, NameHash, std::equal_to<>> names_;
  bool namesComplete_ = true;  // every node of its trees is in names_
  void IndexName(Node* node);
  void UnindexName(Node* node);
  // The nodes named `name` (null when none ever was).
  const std::vector<Node*>* NamedNodes(std::string_view name) const;
  std::unique_ptr<Node> sceneRoot_;
  std::unique_ptr<Node> persistentRoot_;
  std::string activeScene_;
  std::string pendingScene_;
  std::map<std::string, SceneBuilder> scenes_;

  // Every component, in creation order (the order the frame runs them in).
  std::vector<Component*> components_;
  // The components with per-frame work, in creation order (by seq_): the
  // frame costs what they cost, not what the whole tree holds. Kept by
  // OnComponentLive whenever a component's live state changes (enable,
  // disable, activation, reparenting, destroy: the walks of the tree) and
  // when it starts.
  std::vector<Component*> updateList_;
  std::vector<Component*> fixedList_;
  // Of the update list, what a later 1/60 s stretch of a long frame visits:
  // the components that have not started and the ones updated every 1/60 s.
  std::vector<Component*> stretchList_;
  uint64_t updateVersion_ = 0;  // changes whenever updateList_ changes
  uint64_t fixedVersion_ = 0;
  uint64_t stretchVersion_ = 0;
  uint64_t nextSeq_ = 1;
  bool checkLists_ = false;
  bool abortOnListFault_ = false;
  int listFaults_ = 0;
  std::vector<Ref<Node>> destroyNodes_;
  std::vector<Ref<Component>> destroyComponents_;

  struct HookEntry {
    int id;
    Phase phase;
    Hook fn;
  };
  std::vector<HookEntry> hooks_;
  int nextHook_ = 1;

  std::unique_ptr<TweenManager> tweens_;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<ObjectPool> pool_;
  std::unique_ptr<Resources> resources_;
  std::unique_ptr<PreferencesStore> prefs_;
  std::unique_ptr<Clock> clock_;
  std::vector<std::shared_ptr<void>> services_;  // by ServiceSlot
  std::vector<size_t> serviceOrder_;             // creation order
  bool inFrame_ = false;
  bool settling_ = false;  // FlushDestroys or a waiting scene load runs
  bool dying_ = false;
  int walkDepth_ = 0;
};

}  // namespace engine
