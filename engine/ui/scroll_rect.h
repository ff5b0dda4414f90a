#pragma once
// ScrollRect: a scroll view. `content` moves inside `viewport` (the node of
// the ScrollRect when null; give the viewport a Mask to clip) when dragged,
// horizontally and/or vertically, clamped to the content's extent, and keeps
// gliding after a release with decelerating inertia. The normalized position
// is (0, 0) at the left/bottom end and (1, 1) at the right/top end.
// Drag handlers are public so nested views can pass drags on to a parent.
#include "engine/ref.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_event.h"

namespace engine {

class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  Ref<Node> content;
  Ref<Node> viewport;
  bool horizontal = false;
  bool vertical = true;
  bool inertia = true;
  float decelerationRate = 0.135f;  // fraction of velocity kept per second
  float scrollSensitivity = 1.f;
  UIEvent<Vec2> onValueChanged;

  Vec2 normalizedPosition() const;
  void SetNormalizedPosition(Vec2 p);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetHorizontalNormalizedPosition(float x);
  void SetVerticalNormalizedPosition(float y);
  Vec2 velocity() const { return velocity_; }
  void StopMovement() { velocity_ = {0, 0}; }
  bool isDragging() const { return dragging_; }

  void Update(float dt) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;

 private:
  // Content offset range along each axis (how far it may move), in the
  // viewport's units.
  Vec2 Range() const;
  Vec2 ContentOffset() const;
  void SetContentOffset(Vec2 offset, bool notify);
  Node* View() const { return viewport ? viewport.get() : node(); }
  bool dragging_ = false;
  Vec2 velocity_{0, 0};
  Vec2 lastOffset_{0, 0};
  Vec2 dragStartOffset_{0, 0};
  Vec2 dragStartPointer_{0, 0};
  double lastDragTime_ = 0;
};

}  // namespace engine
