/*
 * Hides the node through its alpha and restores it in one step, without a ramp.
 */
#include "fx/button_delay_appear.h"

#include "engine/scheduler.h"
#include "engine/ui/canvas.h"
#include "engine/world.h"

void ButtonDelayAppear::OnEnable() {
  if (!GetComponent<engine::CanvasGroup>()) return;
  node()->alpha = 0;
  world()->scheduler().Delay(this, 2.f, [this] { node()->alpha = 1; });
}
