#pragma once
// Drawing order, masks and canvas groups.
//
// Drawing order: the scene tree is drawn depth first in child order. A node
// with `overrideSorting` (node.h) starts a canvas of its own, drawn with its
// `sortingOrder`; canvases are drawn in ascending sorting order (the scene
// root's canvas has order 0; equal orders keep hierarchy order), each one
// complete before the next. Hit testing walks the same order backwards.
//
// Mask: its descendants are only drawn and hit inside its rectangle (the
// axis-aligned world bounds). With `blocksRaycasts` it is itself a raycast
// target, so nothing beneath it is reached through it (a dialog's dimmer).
//
// CanvasGroup: `blocksRaycasts = false` removes its subtree from hit testing;
// `interactable = false` makes every Selectable below read as not interactable.
// Group opacity is the node's `alpha`.
#include <vector>

#include "engine/math.h"
#include "engine/node.h"

namespace engine {

class Graphic;
class World;

class Mask : public Component {
 public:
  Mask() { drawRole_ |= kDrawMask; }
  bool blocksRaycasts = true;
  // Draw the node's own Image (else it only clips).
  bool showMaskGraphic = true;
};

class CanvasGroup : public Component {
 public:
  CanvasGroup() {
    drawRole_ |= kDrawCanvasGroup;
    ++Live();
  }
  ~CanvasGroup() override { --Live(); }
  bool blocksRaycasts = true;
  bool interactable = true;
  bool ignoreParentGroups = false;
  // Groups alive on this thread: with none, no walk up the tree is needed.
  static int& Live() {
    static thread_local int n = 0;
    return n;
  }
};

// The world transform of a node, computed top down during a walk.
struct NodeTransform {
  Vec2 position;  // pivot in world space
  Vec2 scale{1, 1};
  float rotation = 0;  // degrees
  Vec2 size;      // rect size (unscaled)
  Vec2 pivot{0.5f, 0.5f};
  // World position of a point given relative to the pivot, in the rect's units.
  Vec2 ToWorld(Vec2 local) const { return position + Rotate(local * scale, rotation); }
  // The four corners (lower-left, lower-right, upper-right, upper-left).
  void Corners(Vec2 out[4]) const;
  Rect Bounds() const;
  // A world point inside the (rotated, scaled) rectangle.
  bool Contains(Vec2 p) const;
};

struct DrawItem {
  Node* node = nullptr;
  Graphic* graphic = nullptr;  // null for a raycast-blocking mask without graphic
  NodeTransform xf;
  float alpha = 1;       // product of the group alphas
  bool clipped = false;  // inside a mask
  Rect clip;             // world rectangle, when clipped
  int sortingOrder = 0;
  bool raycast = false;  // takes part in hit testing
  bool draw = true;      // drawn (false for a hidden mask graphic)
};

// The drawable items of the active scene and the persistent nodes in drawing
// order (first = bottom). Inactive nodes and disabled graphics are skipped.
void CollectDrawList(World& world, std::vector<DrawItem>& out);
// The same for one subtree (tests, screenshots of a part).
void CollectDrawList(Node* root, std::vector<DrawItem>& out);
// Only the items of the draw list that hit testing at `p` can reach (raycast
// targets whose clip and rectangle hold p), in the same order: what a hit
// test needs, without the cost of the rest of the list.
void CollectHitList(World& world, Vec2 p, std::vector<DrawItem>& out);

// Whether the Selectable-style interactability of a node is blocked by a
// CanvasGroup above it.
bool GroupsAllowInteraction(const Node* node);

// A drawing-only change of a node's subtree (a pressed button's look, an
// animation stand-in's pulse). It leaves the node's transform, and so any
// tween on it, untouched; hit testing sees it as drawn.
struct VisualOverride {
  float scale = 1;
  float rotation = 0;  // degrees
  Vec2 offset{0, 0};   // design pixels
  float alpha = 1;
  bool identity() const { return scale == 1 && rotation == 0 && offset == Vec2{0, 0} && alpha == 1; }
};
void SetVisualOverride(Node* node, const VisualOverride& v);  // identity clears
VisualOverride GetVisualOverride(const Node* node);
void SetVisualScale(Node* node, float scale);  // keeps the other parts
// Drops the node's override as it goes (its destructor).
void ForgetVisualOverride(const Node* node);

}  // namespace engine
