/*
 * Keeps a value within a range and mirrors it in the anchors of the fill and handle. Pointer input
 * becomes a fraction of the slider's length, then a value, and ends in Set like the other setters.
 * Set stores the value and moves the visuals before notifying, so listeners see the finished
 * state.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Slider::Awake() {
  // The base fills in targetGraphic, so it must still run.
  Selectable::Awake();
  UpdateVisuals();
}

void Slider::SetMinValue(float v) {
  min_ = v;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
  max_ = v;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
  float lo = std::min(min_, max_), hi = std::max(min_, max_);
  // std::clamp would let NaN through, and NaN differs even from itself, so each call would count
  // as a change.
  if (std::isnan(v)) v = lo;
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  bool changed = v != value_;
  value_ = v;
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
  // An empty range would divide by zero.
  if (max_ == min_) return 0;
  return std::clamp((value_ - min_) / (max_ - min_), 0.f, 1.f);
}

// With a range of 10 to 20, 0.25 gives 12.5.
void Slider::SetNormalizedValue(float t) { SetValue(min_ + (max_ - min_) * std::clamp(t, 0.f, 1.f)); }

void Slider::UpdateVisuals() {
  float t = normalizedValue();
  bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
  bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  int axis = horizontal ? 0 : 1;
  auto set = [axis](Vec2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
  // At 0.3 the fill spans anchors 0 to 0.3, or 0.7 to 1 when reversed; only the sliding axis is
  // written.
  if (fillRect) {
    RectTransform& r = fillRect->rect();
    if (reversed) {
      set(r.anchorMin, 1 - t);
      set(r.anchorMax, 1);
    } else {
      set(r.anchorMin, 0);
      set(r.anchorMax, t);
    }
  }
  if (handleRect) {
    RectTransform& r = handleRect->rect();
    float at = reversed ? 1 - t : t;
    set(r.anchorMin, at);
    set(r.anchorMax, at);
  }
}

void Slider::SetFromPointer(Vec2 world) {
  RectTransform& rt = transform();
  Vec2 size = rt.Size();
  // Moves the origin from the pivot to the lower-left corner: 200 wide with a centred pivot, local
  // x -50 becomes 50, so t is 0.25, or 0.75 for RightToLeft.
  Vec2 p = rt.WorldToLocal(world) + rt.pivot * size;
  bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
  float len = horizontal ? size.x : size.y;
  if (len <= 0) return;
  float t = std::clamp((horizontal ? p.x : p.y) / len, 0.f, 1.f);
  if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1 - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnBeginDrag(PointerEventData& e) {
  if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
  if (IsInteractable()) SetFromPointer(e.position);
}

}  // namespace engine
