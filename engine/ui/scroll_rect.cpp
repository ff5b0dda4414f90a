/*
 * Scrolls by moving the content's anchoredPosition. The position itself is not stored:
 * normalizedPosition and ContentOffset derive it from the world rectangles of content and view, so
 * moves made elsewhere are picked up. Drags, inertia and explicit positions all go through
 * SetContentOffset, which clamps and notifies. OnDrag also estimates a velocity, which Update uses
 * up after the release.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/world.h"

namespace engine {
namespace {
Vec2 ParentScale(Node* n) {
  Node* p = n->parent();
  Vec2 s = p ? p->rect().WorldScale() : Vec2{1, 1};
  // A zero scale becomes 1 because SetContentOffset divides by it.
  return {s.x == 0 ? 1 : s.x, s.y == 0 ? 1 : s.y};
}
}  // namespace

// Range: how much bigger the content is than the view (world units, >= 0).
Vec2 ScrollRect::Range() const {
  if (!content) return {0, 0};
  Rect c = content->rect().WorldRect(), v = View()->rect().WorldRect();
  return {std::max(0.f, c.w - v.w), std::max(0.f, c.h - v.h)};
}

Vec2 ScrollRect::normalizedPosition() const {
  if (!content) return {0, 0};
  Rect c = content->rect().WorldRect(), v = View()->rect().WorldRect();
  Vec2 r = Range();
  float nx = r.x > 0 ? (v.x - c.x) / r.x : 0;
  // Content that fits reports the top (1), which ContentOffset turns into offset 0.
  float ny = r.y > 0 ? (v.y - c.y) / r.y : 1;
  return {nx, ny};
}

// The content's offset from where it shows normalized (0, 1), in world units.
Vec2 ScrollRect::ContentOffset() const {
  Vec2 n = normalizedPosition();
  Vec2 r = Range();
  return {n.x * r.x, (1 - n.y) * r.y};
}

void ScrollRect::SetContentOffset(Vec2 target, bool notify) {
  if (!content) return;
  Vec2 r = Range();
  // A locked axis keeps its current offset, so its delta is zero.
  target.x = horizontal ? std::clamp(target.x, 0.f, r.x) : ContentOffset().x;
  target.y = vertical ? std::clamp(target.y, 0.f, r.y) : ContentOffset().y;
  Vec2 cur = ContentOffset();
  // Offsets grow as the content moves left and up, hence the minus on x only.
  Vec2 deltaWorld{-(target.x - cur.x), target.y - cur.y};
  Vec2 ps = ParentScale(content.get());
  Vec2 before = normalizedPosition();
  content->rect().anchoredPosition =
      content->rect().anchoredPosition + Vec2{deltaWorld.x / ps.x, deltaWorld.y / ps.y};
  Vec2 after = normalizedPosition();
  if (notify && (std::fabs(after.x - before.x) > 1e-6f || std::fabs(after.y - before.y) > 1e-6f))
    onValueChanged.Invoke(after);
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
  Vec2 r = Range();
  Vec2 cur = ContentOffset();
  Vec2 target{r.x * std::clamp(p.x, 0.f, 1.f), r.y * (1 - std::clamp(p.y, 0.f, 1.f))};
  bool h = horizontal, v = vertical;
  // SetContentOffset would hold a locked axis still, so both are unlocked for this call.
  horizontal = vertical = true;  // explicit positions apply on both axes
  if (r.x <= 0) target.x = cur.x;
  if (r.y <= 0) target.y = cur.y;
  SetContentOffset(target, true);
  horizontal = h;
  vertical = v;
}

void ScrollRect::SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, normalizedPosition().y}); }
void ScrollRect::SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({normalizedPosition().x, y}); }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (!isActiveAndEnabled() || !content) return;
  dragging_ = true;
  velocity_ = {0, 0};
  dragStartOffset_ = ContentOffset();
  dragStartPointer_ = e.position;
  lastOffset_ = dragStartOffset_;
  lastDragTime_ = world() ? world()->time() : 0;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || !content) return;
  // Measured from the start of the drag, not from the last event, so clamping adds no drift: from
  // offset 100, a pointer 30 higher gives 130 at sensitivity 1.
  Vec2 d = (e.position - dragStartPointer_) * scrollSensitivity;
  // Dragging right/up moves the content right/up: offsets grow to the left/up.
  SetContentOffset({dragStartOffset_.x - d.x, dragStartOffset_.y + d.y}, true);
  double now = world() ? world()->time() : 0;
  Vec2 off = ContentOffset();
  double dt = now - lastDragTime_;
  // Events at nearly the same time are skipped to avoid dividing by almost zero; their movement
  // counts in the next sample.
  if (dt > 1e-4) {
    Vec2 v = (off - lastOffset_) * static_cast<float>(1.0 / dt);
    // Averaging smooths jitter: 10 units in 0.02 s is 500 per second, so from rest the velocity
    // becomes 250.
    velocity_ = Vec2::Lerp(velocity_, v, 0.5f);
    lastDragTime_ = now;
    lastOffset_ = off;
  }
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::Update(float dt) {
  if (dragging_ || !content || dt <= 0) return;
  if (!inertia) {
    velocity_ = {0, 0};
    return;
  }
  if (std::fabs(velocity_.x) < 1 && std::fabs(velocity_.y) < 1) {
    velocity_ = {0, 0};
    return;
  }
  Vec2 off = ContentOffset();
  Vec2 target = off + velocity_ * dt;
  SetContentOffset(target, true);
  Vec2 now = ContentOffset();
  Vec2 r = Range();
  // Stops the glide at either end, and on an axis with no range.
  if (now.x <= 0 || now.x >= r.x) velocity_.x = 0;
  if (now.y <= 0 || now.y >= r.y) velocity_.y = 0;
  // The power makes the decay independent of frame rate: at 0.135, two half-second steps each keep
  // about 0.367, together 0.135.
  velocity_ = velocity_ * std::pow(decelerationRate, dt);
}

}  // namespace engine
