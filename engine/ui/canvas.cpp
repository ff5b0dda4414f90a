/*
 * Flattens the node tree into lists of items in painting order, for drawing or for finding what
 * lies under a point, and keeps the visual overrides laid over nodes. Both kinds of list come from
 * one recursive walk, which hands transform, alpha, clip and hit state down from parent to child
 * and files items into batches by sorting order; a last step sorts the batches and joins them.
 * Overrides sit in a per-thread table beside the nodes and are mixed in during the walk, so the
 * nodes' own transforms stay as set.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <unordered_map>

#include "engine/ref.h"
#include "engine/ui/graphic.h"
#include "engine/world.h"

namespace engine {

// ---------------------------------------------------------------- transforms

void NodeTransform::Corners(Vec2 out[4]) const {
  // Local space has its origin at the pivot: size 100x40 with pivot 0.5, 0.5 puts the low corner
  // at -50, -20.
  Vec2 lo = Vec2{0, 0} - pivot * size;
  out[0] = ToWorld(lo);
  out[1] = ToWorld({lo.x + size.x, lo.y});
  out[2] = ToWorld(lo + size);
  out[3] = ToWorld({lo.x, lo.y + size.y});
}

// Takes the point back into local space by undoing position, rotation and scale in that order, so
// a rotated node is tested on its real shape, edges included. A zero scale has no inverse and
// counts as a miss.
bool NodeTransform::Contains(Vec2 p) const {
  Vec2 v = Rotate(p - position, -rotation);
  Vec2 s = scale;
  if (s.x == 0 || s.y == 0) return false;
  Vec2 local{v.x / s.x, v.y / s.y};
  Vec2 lo = Vec2{0, 0} - pivot * size;
  return local.x >= lo.x && local.y >= lo.y && local.x <= lo.x + size.x && local.y <= lo.y + size.y;
}

// The axis-aligned box round the four corners; for a rotated node it is larger than the node
// itself.
Rect NodeTransform::Bounds() const {
  Vec2 c[4];
  Corners(c);
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, c[i].x);
    x1 = std::max(x1, c[i].x);
    y0 = std::min(y0, c[i].y);
    y1 = std::max(y1, c[i].y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// ---------------------------------------------------------------- overrides

namespace {
// The reference tells whether the entry still belongs to the node now at the key's address.
struct OverrideEntry {
  Ref<Node> node;
  VisualOverride v;
};
thread_local std::unordered_map<const Node*, OverrideEntry> tOverrides;
}  // namespace

void SetVisualOverride(Node* node, const VisualOverride& v) {
  if (!node) return;
  // An override that changes nothing is removed instead of stored, so passing a default one is how
  // callers such as Animator::Stop clear it.
  if (v.identity()) {
    if (node->hasVisualOverride_) tOverrides.erase(node);
    node->hasVisualOverride_ = false;
    return;
  }
  OverrideEntry& e = tOverrides[node];
  // Repeated updates of one node change the values alone; the reference is renewed when the entry
  // is new or was left by another node.
  if (!node->hasVisualOverride_ || e.node.get() != node) e.node = Ref<Node>(node);
  e.v = v;
  node->hasVisualOverride_ = true;
}

// Leaves the node's flag set; a later look-up then finds no entry and returns a default override.
void ForgetVisualOverride(const Node* node) { tOverrides.erase(node); }

VisualOverride GetVisualOverride(const Node* node) {
  // Most nodes never get one: no look-up for them.
  if (!node->hasVisualOverride()) return {};
  auto it = tOverrides.find(node);
  if (it == tOverrides.end()) return {};
  if (it->second.node.get() != node) {  // a gone node whose address was reused
    tOverrides.erase(it);
    return {};
  }
  return it->second.v;
}

// Reads the override first so that its rotation, offset and alpha are kept.
void SetVisualScale(Node* node, float scale) {
  VisualOverride v = GetVisualOverride(node);
  v.scale = scale;
  SetVisualOverride(node, v);
}

// Climbs from the node to the root; a disabled group is passed over. A group's own interactable is
// tested before ignoreParentGroups, so ignoring the parents does not lift its own block.
bool GroupsAllowInteraction(const Node* node) {
  if (CanvasGroup::Live() == 0) return true;
  for (const Node* n = node; n; n = n->parent()) {
    auto* g = n->GetComponent<CanvasGroup>();
    if (g && g->isActiveAndEnabled()) {
      if (!g->interactable) return false;
      if (g->ignoreParentGroups) return true;
    }
  }
  return true;
}

// ---------------------------------------------------------------- draw list

namespace {

struct Batch {
  int order;
  int seq;
  std::vector<DrawItem> items;
};

// Copied for each node, so a change reaches its descendants but not its siblings. The batch is an
// index because the vector of batches can grow and move during the walk.
struct WalkState {
  NodeTransform xf;
  float alpha = 1;
  bool clipped = false;
  Rect clip;
  bool raycast = true;
  int batch = 0;
  // Hit list only: the point tested; items that cannot be hit there are left
  // out, and so are subtrees whose clip or group rules out every hit.
  const Vec2* probe = nullptr;
};

Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  // Rects that do not meet give a size of zero, not a negative one: x ranges 0..10 and 20..30 give
  // width 0 at x 20.
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

NodeTransform ChildTransform(const Node* n, const NodeTransform* parent) {
  const RectTransform& rt = n->rect();
  NodeTransform xf;
  xf.pivot = rt.pivot;
  if (!parent) {
    xf.size = rt.sizeDelta;
    xf.position = rt.anchoredPosition;
    xf.scale = rt.localScale;
    xf.rotation = rt.rotationZ;
  } else {
    Vec2 ps = parent->size;
    // Equal anchors leave sizeDelta as the whole size; otherwise it is added to the anchored span:
    // a parent 200 wide, anchors 0 to 1 and a sizeDelta of -20 give 180.
    xf.size = rt.anchorMin == rt.anchorMax ? rt.sizeDelta : ps * (rt.anchorMax - rt.anchorMin) + rt.sizeDelta;
    Vec2 aMin = (rt.anchorMin - parent->pivot) * ps;
    Vec2 aMax = (rt.anchorMax - parent->pivot) * ps;
    // The node's pivot is placed in the anchored span by the same fraction as in its own rect,
    // then shifted by anchoredPosition.
    Vec2 local = aMin + (aMax - aMin) * rt.pivot + rt.anchoredPosition;
    xf.position = parent->ToWorld(local);
    xf.scale = parent->scale * rt.localScale;
    xf.rotation = parent->rotation + rt.rotationZ;
  }
  return xf;
}

void Walk(Node* n, const WalkState& parentState, bool isRoot, std::vector<Batch>& batches) {
  if (!n->activeInHierarchy()) return;
  // The walk reads the node's components and then each child's state: ask
  // for them now, while this node's transform is worked out (the tree's
  // nodes and components lie all over the heap).
  const size_t childCount = n->childCount();
  for (size_t i = 0; i < n->componentCount(); ++i) __builtin_prefetch(n->component(i));
  for (size_t i = 0; i < childCount; ++i) __builtin_prefetch(n->child(i));
  WalkState st = parentState;
  st.xf = ChildTransform(n, isRoot ? nullptr : &parentState.xf);
  if (!isRoot && n->overrideSorting) {
    // The subtree leaves its parent's batch, so even with order 0 it paints over all of the first
    // batch, later siblings included.
    batches.push_back({n->sortingOrder, static_cast<int>(batches.size()), {}});
    st.batch = static_cast<int>(batches.size()) - 1;
  }
  // Mixed into the walk's state, so children move and fade along, and a hit test finds the node
  // where it is drawn.
  VisualOverride vo = GetVisualOverride(n);
  if (!vo.identity()) {
    st.xf.scale = st.xf.scale * vo.scale;
    st.xf.rotation += vo.rotation;
    st.xf.position = st.xf.position + vo.offset;
    st.alpha *= vo.alpha;
  }
  st.alpha *= n->alpha;

  const uint8_t roles = n->drawRoles();
  Mask* mask = nullptr;
  for (size_t i = 0; (roles & (Component::kDrawCanvasGroup | Component::kDrawMask)) && i < n->componentCount(); ++i) {
    Component* c = n->component(i);
    const uint8_t role = c->drawRole();
    if (!(role & (Component::kDrawCanvasGroup | Component::kDrawMask)) || !c->isActiveAndEnabled()) continue;
    if (role & Component::kDrawCanvasGroup) {
      // Nothing further down sets this back to true.
      if (!static_cast<CanvasGroup*>(c)->blocksRaycasts) st.raycast = false;
    } else {
      mask = static_cast<Mask*>(c);
    }
  }
  // Nothing below a group that lets hits through, or outside the clip, can be hit.
  if (st.probe && (!st.raycast || (st.clipped && !st.clip.Contains(*st.probe)))) return;
  auto add = [&](const DrawItem& item) {
    if (st.probe && (!item.raycast || !item.xf.Contains(*st.probe))) return;
    batches[st.batch].items.push_back(item);
  };
  // An item of this node in the current state of the walk.
  auto itemHere = [&] {
    DrawItem item;
    item.node = n;
    item.xf = st.xf;
    item.alpha = st.alpha;
    item.clipped = st.clipped;
    item.clip = st.clip;
    item.sortingOrder = batches[st.batch].order;
    return item;
  };
  bool graphicAdded = false;
  for (size_t i = 0; (roles & Component::kDrawGraphic) && i < n->componentCount(); ++i) {
    Component* c = n->component(i);
    if (!(c->drawRole() & Component::kDrawGraphic) || !c->isActiveAndEnabled()) continue;
    auto* g = static_cast<Graphic*>(c);
    DrawItem item = itemHere();
    item.graphic = g;
    // A mask that blocks raycasts makes its graphic a hit target even when the graphic itself is
    // not one.
    item.raycast = st.raycast && (g->raycastTarget || (mask && mask->blocksRaycasts));
    // A hidden mask graphic stays in the list undrawn, so it can still be hit.
    item.draw = !(mask && !mask->showMaskGraphic);
    add(item);
    graphicAdded = true;
  }
  if (mask) {
    // Without a graphic the mask still needs an item of its own to catch hits.
    if (!graphicAdded && mask->blocksRaycasts && st.raycast) {
      DrawItem item = itemHere();
      item.raycast = true;
      item.draw = false;
      add(item);
    }
    // Set after the node's own items are added, so the mask clips its children and not itself. A
    // rotated mask clips to its bounding box.
    Rect r = st.xf.Bounds();
    st.clip = st.clipped ? Intersect(st.clip, r) : r;
    st.clipped = true;
    if (st.probe && !st.clip.Contains(*st.probe)) return;
  }
  for (size_t i = 0; i < childCount; ++i) Walk(n->child(i), st, false, batches);
}

void Finish(std::vector<Batch>& batches, std::vector<DrawItem>& out) {
  // The sort must be stable: orders 0, 5, 0, -1 come out as -1, 0, 0, 5 with the two zeros still
  // in walk order.
  std::stable_sort(batches.begin(), batches.end(), [](const Batch& a, const Batch& b) { return a.order < b.order; });
  out.clear();
  for (auto& b : batches)
    for (auto& it : b.items) out.push_back(it);
}

}  // namespace

void CollectDrawList(World& world, std::vector<DrawItem>& out) {
  std::vector<Batch> batches;
  batches.push_back({0, 0, {}});
  WalkState st;
  Walk(world.sceneRoot(), st, true, batches);
  // Sharing the batches puts persistent items over scene items within the first batch, while a
  // scene batch of order 0 or more still comes after both.
  Walk(world.persistentRoot(), st, true, batches);
  Finish(batches, out);
}

// The result is in painting order, so the topmost item under the point is the last one.
void CollectHitList(World& world, Vec2 p, std::vector<DrawItem>& out) {
  std::vector<Batch> batches;
  batches.push_back({0, 0, {}});
  WalkState st;
  st.probe = &p;
  Walk(world.sceneRoot(), st, true, batches);
  Walk(world.persistentRoot(), st, true, batches);
  Finish(batches, out);
}

void CollectDrawList(Node* root, std::vector<DrawItem>& out) {
  std::vector<Batch> batches;
  batches.push_back({0, 0, {}});
  WalkState st;
  // The subtree keeps its place in the world: start from its parent's transform.
  std::vector<Node*> chain;
  for (Node* p = root->parent(); p; p = p->parent()) chain.push_back(p);
  NodeTransform xf;
  bool first = true;
  // Runs from the topmost ancestor down, as each transform needs its parent's. Transforms alone
  // are carried over: the ancestors' alpha, clips and overrides do not reach this list.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    xf = ChildTransform(*it, first ? nullptr : &xf);
    first = false;
  }
  st.xf = xf;
  Walk(root, st, chain.empty(), batches);
  Finish(batches, out);
}

}  // namespace engine
