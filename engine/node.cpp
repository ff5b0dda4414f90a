#include "engine/node.h"

#include <algorithm>

#include "engine/guard.h"
#include "engine/log.h"
#include "engine/ui/canvas.h"
#include "engine/world.h"

namespace engine {

// ---------------------------------------------------------------- transform

namespace {
// A node's place in the world: what the recursive definitions give (its
// size, from stretching anchors up the tree; its position, scale and
// rotation, composed from the root down), worked out in one pass from the
// root down with the same operations in the same order.
struct WorldFrame {
  Vec2 size;
  Vec2 position;
  Vec2 scale;
  float rotation;
};

WorldFrame FrameOf(const Node* node) {
  constexpr size_t kInline = 64;
  const Node* inlineChain[kInline];
  std::vector<const Node*> longChain;
  const Node** chain = inlineChain;
  size_t depth = 0;
  for (const Node* p = node; p; p = p->parent()) {
    if (depth == kInline && longChain.empty()) longChain.assign(inlineChain, inlineChain + kInline);
    if (depth >= kInline) {
      longChain.push_back(p);
    } else {
      inlineChain[depth] = p;
    }
    ++depth;
  }
  if (!longChain.empty()) chain = longChain.data();
  const RectTransform& root = chain[depth - 1]->rect();
  WorldFrame f{root.sizeDelta, root.anchoredPosition, root.localScale, root.rotationZ};
  for (size_t i = depth - 1; i-- > 0;) {
    const RectTransform& r = chain[i]->rect();
    const RectTransform& parent = chain[i + 1]->rect();
    const Vec2 ps = f.size;
    // The anchor reference in the parent, plus the anchored position.
    const Vec2 aMin = (r.anchorMin - parent.pivot) * ps;
    const Vec2 aMax = (r.anchorMax - parent.pivot) * ps;
    const Vec2 local = aMin + (aMax - aMin) * r.pivot + r.anchoredPosition;
    f.position = f.position + Rotate(local * f.scale, f.rotation);
    f.size = r.anchorMin == r.anchorMax ? r.sizeDelta : ps * (r.anchorMax - r.anchorMin) + r.sizeDelta;
    f.scale = f.scale * r.localScale;
    f.rotation = f.rotation + r.rotationZ;
  }
  return f;
}

Vec2 ToWorld(const WorldFrame& f, Vec2 local) { return f.position + Rotate(local * f.scale, f.rotation); }

Vec2 AnchorReference(const RectTransform& rt) {
  Node* parent = rt.node()->parent();
  if (!parent) return {0, 0};
  const RectTransform& pr = parent->rect();
  Vec2 ps = pr.Size();
  Vec2 aMin = (rt.anchorMin - pr.pivot) * ps;
  Vec2 aMax = (rt.anchorMax - pr.pivot) * ps;
  return aMin + (aMax - aMin) * rt.pivot;
}
}  // namespace

Vec2 RectTransform::Size() const {
  if (anchorMin == anchorMax || !node_->parent()) return sizeDelta;
  return FrameOf(node_).size;
}

Vec2 RectTransform::LocalPosition() const { return AnchorReference(*this) + anchoredPosition; }

void RectTransform::SetLocalPosition(Vec2 p) { anchoredPosition = p - AnchorReference(*this); }

Vec2 RectTransform::WorldPosition() const {
  if (!node_->parent()) return anchoredPosition;
  return FrameOf(node_).position;
}

void RectTransform::SetWorldPosition(Vec2 p) {
  Node* parent = node_->parent();
  if (!parent) {
    anchoredPosition = p;
    return;
  }
  SetLocalPosition(parent->rect().WorldToLocal(p));
}

Vec2 RectTransform::WorldScale() const { return FrameOf(node_).scale; }

float RectTransform::WorldRotation() const { return FrameOf(node_).rotation; }

Vec2 RectTransform::LocalToWorld(Vec2 local) const { return ToWorld(FrameOf(node_), local); }

Vec2 RectTransform::WorldToLocal(Vec2 world) const {
  const WorldFrame f = FrameOf(node_);
  Vec2 s = f.scale;
  Vec2 v = Rotate(world - f.position, -f.rotation);
  return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0};
}

Vec2 RectTransform::WorldCenter() const {
  const WorldFrame f = FrameOf(node_);
  return ToWorld(f, (Vec2{0.5f, 0.5f} - pivot) * f.size);
}

Rect RectTransform::WorldRect() const {
  const WorldFrame f = FrameOf(node_);
  Vec2 size = f.size;
  Vec2 lo = Vec2{0, 0} - pivot * size;
  Vec2 corners[4] = {lo, {lo.x + size.x, lo.y}, {lo.x, lo.y + size.y}, lo + size};
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (Vec2 c : corners) {
    Vec2 w = ToWorld(f, c);
    minX = std::min(minX, w.x);
    minY = std::min(minY, w.y);
    maxX = std::max(maxX, w.x);
    maxY = std::max(maxY, w.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

// ---------------------------------------------------------------- construction

namespace {
struct PendingWork {
  void* self;
  AfterConstruction::Fn fn;
};
thread_local std::vector<PendingWork> tPending;
}  // namespace

void AfterConstruction::Queue(void* self, Fn fn) { tPending.push_back({self, fn}); }

void AfterConstruction::Cancel(void* self) {
  std::erase_if(tPending, [self](const PendingWork& w) { return w.self == self; });
}

size_t AfterConstruction::Mark() { return tPending.size(); }

void AfterConstruction::RunFrom(size_t mark) {
  if (mark >= tPending.size()) return;
  std::vector<PendingWork> work(tPending.begin() + static_cast<std::ptrdiff_t>(mark), tPending.end());
  tPending.resize(mark);
  for (const PendingWork& w : work) w.fn(w.self);
}

// ---------------------------------------------------------------- component

World* Component::world() const { return node_ ? node_->world() : nullptr; }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  World::WalkGuard walk(world());
  RefreshLive();
}

void Component::SetFixedResting(bool resting) {
  if (resting == fixedResting_) return;
  fixedResting_ = resting;
  if (World* w = world()) w->OnComponentLive(this);
}

void Component::SetUpdateResting(bool resting) {
  if (resting == updateResting_) return;
  updateResting_ = resting;
  if (World* w = world()) w->OnComponentLive(this);
}

void Component::RefreshLive() {
  bool should = isActiveAndEnabled();
  if (should == live_) return;
  live_ = should;
  // The frame's lists follow at once, before the hook below can change the
  // state again.
  if (World* w = world()) w->OnComponentLive(this);
  // A walk delivers these to many components: one that throws must not
  // leave the rest of the tree half enabled.
  if (should)
    Guarded("enable", node_, [this] { OnEnable(); });
  else
    Guarded("disable", node_, [this] { OnDisable(); });
}

// ---------------------------------------------------------------- node

Node::Node(World* world, std::string name) : name_(std::move(name)), world_(world) {
  if (world_) world_->IndexName(this);
}

void Node::SetName(std::string name) {
  if (world_) world_->UnindexName(this);
  name_ = std::move(name);
  if (world_) world_->IndexName(this);
}

Node::~Node() {
  // Children first, then own components; hooks have already run (World).
  children_.clear();
  components_.clear();
  if (hasVisualOverride_) ForgetVisualOverride(this);
  if (world_) world_->UnindexName(this);
}

int Node::SiblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  for (size_t i = 0; i < sib.size(); ++i)
    if (sib[i].get() == this) return static_cast<int>(i);
  return -1;
}

void Node::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  int cur = SiblingIndex();
  if (cur < 0) return;
  index = std::clamp(index, 0, static_cast<int>(sib.size()) - 1);
  if (index == cur) return;
  auto owned = std::move(sib[cur]);
  sib.erase(sib.begin() + cur);
  sib.insert(sib.begin() + index, std::move(owned));
}

void Node::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()) - 1);
}

Node* Node::AddChild(std::string name) {
  auto owned = std::make_unique<Node>(world_, std::move(name));
  Node* raw = owned.get();
  raw->parent_ = this;
  raw->activeInHierarchy_ = activeInHierarchy_ && raw->active_;
  children_.push_back(std::move(owned));
  return raw;
}

std::unique_ptr<Node> Node::DetachChild(Node* child) {
  for (auto it = children_.begin(); it != children_.end(); ++it) {
    if (it->get() == child) {
      auto owned = std::move(*it);
      children_.erase(it);
      owned->parent_ = nullptr;
      return owned;
    }
  }
  return nullptr;
}

void Node::SetParent(Node* parent, int index) {
  if (parent == parent_ || parent == nullptr || parent == this) {
    if (parent == parent_ && index >= 0) SetSiblingIndex(index);
    return;
  }
  for (Node* p = parent; p; p = p->parent_)
    if (p == this) {
      Log::Error("Node::SetParent: '{}' cannot become a child of its own descendant", name_);
      return;
    }
  World::WalkGuard walk(world_);
  std::unique_ptr<Node> owned = parent_ ? parent_->DetachChild(this) : nullptr;
  if (!owned) return;  // roots are owned by the world and are not moved
  // A node of another world (or of none) in this tree: the tree's names are
  // no longer all in its world's index.
  if (parent->world_ != world_) {
    if (parent->world_) parent->world_->namesComplete_ = false;
    if (world_) world_->namesComplete_ = false;
  }
  owned->parent_ = parent;
  auto& sib = parent->children_;
  if (index < 0 || index >= static_cast<int>(sib.size()))
    sib.push_back(std::move(owned));
  else
    sib.insert(sib.begin() + index, std::move(owned));
  RefreshHierarchy(parent->activeInHierarchy_);
}

void Node::SetActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  World::WalkGuard walk(world_);
  RefreshHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void Node::RefreshHierarchy(bool parentActive) {
  // By index, over the components and children present when the walk got
  // here: a hook may add components or children (they got their own state
  // when added) or move a child away; nothing is freed during a walk.
  activeInHierarchy_ = parentActive && active_;
  const size_t nc = components_.size();
  for (size_t i = 0; i < nc && i < components_.size(); ++i) components_[i]->RefreshLive();
  const size_t nn = children_.size();
  for (size_t i = 0; i < nn && i < children_.size(); ++i) {
    Node* child = children_[i].get();
    // A child inactive itself keeps its whole subtree inactive, whatever
    // this node does: nothing below it changes.
    if (!child->active_ && !child->activeInHierarchy_) continue;
    child->RefreshHierarchy(activeInHierarchy_);
  }
}

bool Node::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  Ref<Component> alive(c);
  c->node_ = this;
  components_.push_back(std::move(component));
  drawRoles_ |= c->drawRole();
  if (!world_) {
    c->awoken_ = true;
    c->Awake();
    c->RefreshLive();
    return true;
  }
  world_->RegisterComponent(c);
  {
    // Destroys and scene loads asked for by Awake / OnEnable wait until both ran.
    World::WalkGuard walk(world_);
    c->awoken_ = true;
    c->Awake();
    if (alive) c->RefreshLive();
  }
  return alive.alive();
}

namespace {
// The sibling indices from `root` down to `n` (outermost first); false when
// `n` is not below `root`.
bool PathBelow(const Node* root, const Node* n, std::vector<int>& path) {
  path.clear();
  for (const Node* p = n; p != root; p = p->parent()) {
    if (!p || !p->parent()) return false;
    path.push_back(p->SiblingIndex());
  }
  std::reverse(path.begin(), path.end());
  return !path.empty();
}

// Whether the search of Find meets the node at `a` before the one at `b`:
// at each level it looks at the direct children first, in order, then goes
// down into each child in order.
bool MetFirst(const std::vector<int>& a, const std::vector<int>& b) {
  for (size_t i = 0;; ++i) {
    const bool aHere = i + 1 == a.size(), bHere = i + 1 == b.size();
    if (aHere && bHere) return a[i] < b[i];
    if (aHere) return true;
    if (bHere) return false;
    if (a[i] != b[i]) return a[i] < b[i];
  }
}

// The search itself: direct children first, then down into each child.
Node* FindBelow(const Node* n, std::string_view name) {
  for (size_t i = 0; i < n->childCount(); ++i)
    if (n->child(i)->name() == name) return n->child(i);
  for (size_t i = 0; i < n->childCount(); ++i)
    if (Node* found = FindBelow(n->child(i), name)) return found;
  return nullptr;
}
}  // namespace

Node* Node::Find(std::string_view name) const {
  if (!world_ || !world_->namesComplete_) return FindBelow(this, name);
  // The world knows its nodes by name: a name no node has is answered at
  // once, and a name few nodes have by looking at where they are instead
  // of searching the tree.
  constexpr size_t kFewCandidates = 8;
  const std::vector<Node*>* named = world_->NamedNodes(name);
  if (!named || named->empty()) return nullptr;
  if (named->size() > kFewCandidates) return FindBelow(this, name);
  Node* below[kFewCandidates];
  size_t count = 0;
  for (Node* n : *named)
    for (const Node* p = n->parent_; p; p = p->parent_)
      if (p == this) {
        below[count++] = n;
        break;
      }
  if (count <= 1) return count ? below[0] : nullptr;
  Node* best = nullptr;
  std::vector<int> bestPath, path;
  for (size_t i = 0; i < count; ++i) {
    PathBelow(this, below[i], path);
    if (!best || MetFirst(path, bestPath)) {
      best = below[i];
      bestPath.swap(path);
    }
  }
  return best;
}

Node* Node::FindPath(std::string_view path) const {
  const Node* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const Node* next = nullptr;
    for (auto& ch : cur->children_)
      if (ch->name_ == part) {
        next = ch.get();
        break;
      }
    cur = next;
  }
  return const_cast<Node*>(cur);
}

std::string Node::Path() const {
  std::vector<const Node*> chain;
  for (const Node* n = this; n; n = n->parent_) chain.push_back(n);
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!out.empty()) out += '/';
    out += (*it)->name_;
  }
  return out;
}

}  // namespace engine
