/*
 * Turns pointer presses and interactability into a tint, a scale or both. Events only change
 * flags; ApplyLook then works out the look from them, and Update calls it again when a CanvasGroup
 * changes the outcome. Button adds a click action behind the same interactability test.
 */
#include "engine/ui/selectable.h"

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine {

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::SetInteractable(bool v) {
  if (interactable_ == v) return;
  interactable_ = v;
  // Drops the press, so enabling the widget again does not bring back a pressed look.
  if (!v) pressed_ = false;
  ApplyLook();
}

bool Selectable::IsInteractable() const { return interactable_ && GroupsAllowInteraction(node()); }

void Selectable::OnEnable() { ApplyLook(); }

void Selectable::OnDisable() {
  pressed_ = false;
  lookPressed_ = lookDisabled_ = false;
  if (targetGraphic && (transition == Transition::ColorTint || transition == Transition::TintAndScale))
    targetGraphic->tint = normalColor;
  // Resets the scale only if a press had changed it, leaving a scale set by others alone.
  if (lookApplied_) SetVisualScale(node(), 1);
  lookApplied_ = false;
}

void Selectable::Update(float) {
  // A CanvasGroup above may change interactability without telling us.
  bool disabled = !IsInteractable();
  if (disabled != lookDisabled_) ApplyLook();
}

void Selectable::ApplyLook() {
  bool disabled = !IsInteractable();
  // Disabled beats pressed. A press blocked by a group stays in pressed_ and shows again if the
  // group allows it before the release.
  bool pressed = pressed_ && !disabled;
  lookDisabled_ = disabled;
  lookPressed_ = pressed;
  bool tint = transition == Transition::ColorTint || transition == Transition::TintAndScale;
  bool scale = transition == Transition::Scale || transition == Transition::TintAndScale;
  if (tint && targetGraphic) targetGraphic->tint = disabled ? disabledColor : pressed ? pressedColor : normalColor;
  if (scale) {
    SetVisualScale(node(), pressed ? pressedScale : 1.f);
    lookApplied_ = pressed;
  }
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pressed_ = true;
  ApplyLook();
}

void Selectable::OnPointerUp(PointerEventData&) {
  pressed_ = false;
  ApplyLook();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }
void Button::OnSubmit(PointerEventData&) { Press(); }

void Button::Press() {
  // Checked here so clicks, submits and direct calls obey the same rule.
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

}  // namespace engine
