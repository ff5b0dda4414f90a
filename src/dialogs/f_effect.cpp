/*
 * Reveals a node Time seconds after it is enabled, through the virtual Reveal, so that a subclass
 * can change just the final step.
 */
#include "dialogs/f_effect.h"

#include "dialogs/dialog_effect.h"
#include "engine/world.h"

void ScaleShow::OnEnable() {
  if (ZeroOnEnable()) transform().localScale = {0, 0};
  world()->scheduler().Delay(this, Time, [this] { Reveal(); });
}

void ScaleShow::OnDisable() { transform().localScale = {0, 0}; }

void ScaleShow::Reveal() { DialogEffect::ScaleShow(node()); }

void DelayScaleShow::Reveal() { transform().localScale = {1, 1}; }
