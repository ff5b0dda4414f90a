#pragma once
// The world: one scene graph, the frame loop that owns game time, and the
// per-world services of the engine (tweens, delayed callbacks, preferences,
// resources, the clock). One world per thread is "current"; the game reaches
// engine services through it.
//
// Frame order (Step):
//   input hook -> component Start/Update -> fixed steps (0.02 s, accumulated)
//   -> tweens -> delayed callbacks -> late hooks -> deferred destroys and
//   scene load -> preference commit -> render hook.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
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
  double time() const { return time_; }
  float deltaTime() const { return dt_; }
  uint64_t frameCount() const { return frame_; }

 private:
  friend class World;
  double time_ = 0;
  float dt_ = 0;
  uint64_t frame_ = 0;
  float fixedAccum_ = 0;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The current world of this thread (the last one created and not yet gone).
  static World* Current();

  // --- frames ---
  // Runs one frame of `dt` seconds of game time.
  void Step(float dt);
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

  // Flushes the preferences (the commit on quit).
  void Shutdown();

  bool inFrame() const { return inFrame_; }

  // While one exists, destruction and scene loads asked for outside a frame
  // wait until the outermost scope ends: input handled between frames (a
  // button that closes its own dialog) never frees the widget it runs on.
  class DeferScope {
   public:
    explicit DeferScope(World& w) : world_(w) { world_.BeginAttach(); }
    ~DeferScope() { world_.EndAttach(); }
    DeferScope(const DeferScope&) = delete;
    DeferScope& operator=(const DeferScope&) = delete;

   private:
    World& world_;
  };

 private:
  friend class Node;
  friend class Component;
  void RegisterComponent(Component* c);
  void OnComponentLive(Component* c, bool live);
  void DestroyNow(Node* node);
  void DestroyComponentNow(Component* c);
  void FlushDestroys();
  void MarkDestroy(Node* node);
  // A component being added (its Awake and OnEnable running) may ask for its
  // own destruction or a scene load; outside a frame that waits until the
  // addition is complete instead of freeing the component under its feet.
  void BeginAttach() { ++attachDepth_; }
  void EndAttach();
  bool deferring() const { return inFrame_ || attachDepth_ > 0; }

  FrameLoop loop_;
  std::unique_ptr<Node> sceneRoot_;
  std::unique_ptr<Node> persistentRoot_;
  std::string activeScene_;
  std::string pendingScene_;
  std::map<std::string, SceneBuilder> scenes_;

  std::vector<Component*> components_;  // update order = creation order
  bool componentsDirty_ = false;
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
  World* previous_ = nullptr;
  bool inFrame_ = false;
  int attachDepth_ = 0;
};

}  // namespace engine
