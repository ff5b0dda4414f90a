#pragma once
// Slider: a value between minValue and maxValue (optionally whole numbers),
// shown by a fill rectangle and a handle. Changing the range clamps the value.
// A press or drag on an interactable slider sets the value from the pointer.
#include "engine/ui/selectable.h"

namespace engine {

class Slider : public Selectable, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  UIEvent<float> onValueChanged;
  // Its anchorMax (or anchorMin for reversed directions) follows the value.
  Ref<Node> fillRect;
  // Its anchors are placed at the value.
  Ref<Node> handleRect;
  Direction direction = Direction::LeftToRight;
  bool wholeNumbers = false;

  Slider() { transition = Transition::None; }

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  void SetMinValue(float v);
  void SetMaxValue(float v);
  float value() const { return value_; }
  void SetValue(float v);  // clamped; notifies when it changes
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  void Awake() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData&) override {}

 private:
  void Set(float v, bool notify);
  void UpdateVisuals();
  void SetFromPointer(Vec2 world);
  float min_ = 0, max_ = 1, value_ = 0;
};

}  // namespace engine
