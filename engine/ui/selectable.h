#pragma once
// Selectable widgets and Button.
//
// A Selectable has an `interactable` flag and a transition that gives it a
// pressed and a disabled look: a colour tint on its target graphic, a scale of
// its node, or both. A Button invokes `onClick` when clicked while
// interactable (a press and a release on it, see event_system.h).
#include "engine/math.h"
#include "engine/ref.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Graphic;

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  enum class Transition { None, ColorTint, Scale, TintAndScale };

  Transition transition = Transition::TintAndScale;
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.6f, 0.6f, 0.6f, 0.7f};
  float pressedScale = 0.94f;
  // The graphic the tint applies to; the node's own Graphic when null.
  Ref<Graphic> targetGraphic;

  bool interactable() const { return interactable_; }
  void SetInteractable(bool v);
  // Interactable here and allowed by every CanvasGroup above.
  bool IsInteractable() const;
  bool isPressed() const { return pressed_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update(float dt) override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;

 protected:
  void ApplyLook();

 private:
  bool interactable_ = true;
  bool pressed_ = false;
  bool lookPressed_ = false;
  bool lookDisabled_ = false;
  bool lookApplied_ = false;
};

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  UIEvent<> onClick;

  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(PointerEventData& e) override;
  // Runs onClick as a click would (if interactable).
  void Press();
};

}  // namespace engine
