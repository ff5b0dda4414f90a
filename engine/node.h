#pragma once
// Scene graph: nodes with ordered children, an active flag, a rect transform
// and components. Components follow a fixed life cycle:
//   created (Awake, when added) -> OnEnable -> Start (once, before the first
//   Update) -> Update / FixedUpdate -> OnDisable -> OnDestroy.
// Destruction is deferred to the end of the frame; a node or component whose
// destruction was requested no longer counts as active.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/ref.h"

namespace engine {

class Node;
struct VisualOverride;
class World;

// Work that a base class needs to do on the complete object. A base class
// constructor cannot see the object it is part of (the derived parts do not
// exist yet), so a service that registers itself under its most-derived type
// queues that registration here; Node::AddComponent runs what was queued
// while the component was being built, right after construction and before
// Awake. A queued object that dies first (its constructor threw) cancels its
// entry. Objects built outside AddComponent never run their entries.
class AfterConstruction {
 public:
  using Fn = void (*)(void* self);
  static void Queue(void* self, Fn fn);
  static void Cancel(void* self);

 private:
  friend class Node;
  static size_t Mark();
  // Runs (and removes) the entries queued since `mark`.
  static void RunFrom(size_t mark);
};

class RectTransform {
 public:
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 localScale{1, 1};
  float rotationZ = 0;  // degrees, counter-clockwise

  explicit RectTransform(Node* owner) : node_(owner) {}

  // Size of the rectangle, with stretching anchors resolved against the parent.
  Vec2 Size() const;
  // Position of the pivot in the parent's space, relative to the parent's pivot.
  Vec2 LocalPosition() const;
  void SetLocalPosition(Vec2 p);
  // Position of the pivot in world (design pixel) space, y up, origin at the
  // centre of the root canvas.
  Vec2 WorldPosition() const;
  void SetWorldPosition(Vec2 p);
  Vec2 WorldScale() const;
  float WorldRotation() const;
  // Centre of the rectangle in world space, and its axis-aligned world bounds.
  Vec2 WorldCenter() const;
  Rect WorldRect() const;
  // World point -> this rect's local space (relative to its pivot).
  Vec2 WorldToLocal(Vec2 world) const;
  Vec2 LocalToWorld(Vec2 local) const;

  Node* node() const { return node_; }

 private:
  Node* node_;
};

class Component : public Object {
 public:
  ~Component() override = default;

  Node* node() const { return node_; }
  RectTransform& transform() const;
  World* world() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, its node active in the hierarchy, and not being destroyed.
  bool isActiveAndEnabled() const;
  bool destroyRequested() const { return destroyRequested_; }

  template <class T>
  T* GetComponent() const;

  // What the draw and hit-test walks must know of a component without a
  // cast (set by the constructors of the UI classes in engine/ui).
  static constexpr uint8_t kDrawGraphic = 1, kDrawMask = 2, kDrawCanvasGroup = 4;
  uint8_t drawRole() const { return drawRole_; }

  // Life-cycle hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update(float /*dt*/) {}
  virtual void FixedUpdate(float /*dt*/) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 protected:
  uint8_t drawRole_ = 0;
  // Set in the constructor of a class whose Update decides what the game
  // does next (a queue handed over once per frame, a countdown, an
  // animation's completion): inside a frame longer than 1/60 s it is still
  // updated every 1/60 s of game time, so long frames play the same game.
  bool updateEverySixtieth_ = false;
  // While resting, a component with a FixedUpdate is left out of the fixed
  // steps, as one whose FixedUpdate would do nothing (an idle reel); it
  // keeps its place in the order for when it wakes.
  void SetFixedResting(bool resting);
  bool fixedResting() const { return fixedResting_; }
  // The same for the updates, once started: a resting component is left
  // out of every update pass, as one whose Update would do nothing (an
  // animator that plays no state).
  void SetUpdateResting(bool resting);
  bool updateResting() const { return updateResting_; }

 private:
  friend class Node;
  friend class World;
  void RefreshLive();

  Node* node_ = nullptr;
  uint64_t seq_ = 0;  // creation order in its world (the order the frame runs components in)
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // OnEnable delivered, OnDisable not yet
  bool destroyRequested_ = false;
  // Listed in the world's update / fixed-update list (see World::Step).
  bool inUpdateList_ = false;
  bool inFixedList_ = false;
  bool inStretchList_ = false;
  bool fixedResting_ = false;
  bool updateResting_ = false;
  // Which per-frame hooks the component's class overrides (set by
  // AddComponent): the frame skips started components with nothing to run
  // without touching their node.
  static constexpr uint8_t kTickUpdate = 1, kTickFixed = 2, kTickStart = 8;
  uint8_t tickKinds_ = kTickUpdate | kTickFixed | kTickStart;
};

class Node : public Object {
 public:
  Node(World* world, std::string name);
  ~Node() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name);
  World* world() const { return world_; }

  Node* parent() const { return parent_; }
  size_t childCount() const { return children_.size(); }
  Node* child(size_t i) const { return children_[i].get(); }
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }

  // Creates a child at the end of the child list.
  Node* AddChild(std::string name);
  // Moves this node under another parent (keeps the local transform).
  void SetParent(Node* parent, int index = -1);

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const { return activeInHierarchy_ && !destroyRequested_; }
  void SetActive(bool active);
  bool destroyRequested() const { return destroyRequested_; }

  RectTransform& rect() { return rect_; }
  const RectTransform& rect() const { return rect_; }

  // Group opacity, multiplied down the tree when drawing.
  float alpha = 1.f;
  // Drawing order override: a node with overrideSorting draws (and is hit)
  // above every node of a lower sortingOrder.
  bool overrideSorting = false;
  int sortingOrder = 0;

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    size_t mark = AfterConstruction::Mark();
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    owned->node_ = this;  // the work below may ask for the component's world
    // A class that overrides no per-frame hook names Component's own.
    raw->tickKinds_ =
        static_cast<uint8_t>((std::is_same_v<decltype(&T::Update), void (Component::*)(float)> ? 0 : Component::kTickUpdate) |
                             (std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)(float)> ? 0 : Component::kTickFixed) |
                             (std::is_same_v<decltype(&T::Start), void (Component::*)()> ? 0 : Component::kTickStart));
    AfterConstruction::RunFrom(mark);
    return Attach(std::move(owned)) ? raw : nullptr;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_) {
      if (!includeInactive && !ch->activeSelf()) continue;
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& ch : children_)
      if (includeInactive || ch->activeSelf()) ch->GetComponentsInChildren<T>(out, includeInactive);
  }
  size_t componentCount() const { return components_.size(); }
  Component* component(size_t i) const { return components_[i].get(); }
  // The draw roles of its components together.
  uint8_t drawRoles() const { return drawRoles_; }

  // The direct child named `name`, else the first match depth first in child order.
  Node* Find(std::string_view name) const;
  // Slash-separated path of child names below this node ("Canvas/Spin").
  Node* FindPath(std::string_view path) const;
  // Path from the scene root ("MainGame/Canvas/Spin").
  std::string Path() const;

  // Whether a drawing-only override (engine/ui/canvas.h) is held for this
  // node: the walks over the tree look one up only then.
  bool hasVisualOverride() const { return hasVisualOverride_; }

 private:
  friend class World;
  friend class Component;
  friend void SetVisualOverride(Node* node, const VisualOverride& v);
  // False when the component was destroyed while it was being added (a
  // duplicate singleton removing itself in Awake).
  bool Attach(std::unique_ptr<Component> component);
  void RefreshHierarchy(bool parentActive);
  std::unique_ptr<Node> DetachChild(Node* child);

  // What the walks over the tree read, first and together: the state, the
  // children and components, the name (look-ups by name), the rectangle.
  bool active_ = true;
  bool activeInHierarchy_ = true;
  bool destroyRequested_ = false;
  bool hasVisualOverride_ = false;
  // The draw roles of the components together (Component::drawRole): the
  // draw and hit-test walks skip the components of a node without any.
  uint8_t drawRoles_ = 0;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  std::string name_;
  RectTransform rect_{this};
  World* world_;
  Node* parent_ = nullptr;
};

template <class T>
T* Component::GetComponent() const {
  return node_ ? node_->GetComponent<T>() : nullptr;
}

// Inline: the hit-test walk and every update list ask it of each component.
inline bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyRequested_ && node_ && node_->activeInHierarchy();
}
inline RectTransform& Component::transform() const { return node_->rect(); }

}  // namespace engine
