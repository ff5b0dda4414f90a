/*
 * Subscribes to the toggle on its own node and sets the image's alpha on each change; Start itself
 * leaves the image as it is.
 */
#include "fx/toggle_hide.h"

#include "engine/ui/graphic.h"
#include "engine/ui/toggle.h"

void ToggleHide::Start() {
  auto* toggle = GetComponent<engine::Toggle>();
  if (!toggle) return;
  engine::Ref<ToggleHide> self(this);
  toggle->onValueChanged.AddListener([self](bool on) {
    if (self) self->Apply(on);
  });
}

void ToggleHide::Apply(bool on) {
  if (hideImage) hideImage->color = {1, 1, 1, on ? 0.f : 1.f};
}
