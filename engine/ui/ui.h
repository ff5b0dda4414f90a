#pragma once
// All UI widgets of the engine. Widgets are components on nodes; positions
// and sizes are design pixels (1080 x 1920, y up, origin at the screen
// centre). Conventions worth knowing:
// - Images are raycast targets by default, Texts are not (a label never
//   blocks the button under it); set raycastTarget to change either.
// - Pointer events bubble from the hit node up to the first handler
//   (event_system.h); EventSystem::Get(world) is the entry point for input,
//   key hooks (Space = spin) and "tap anywhere" listeners.
// - Drawing order and hit order follow canvas.h (overrideSorting /
//   sortingOrder on nodes); Mask clips and blocks, CanvasGroup switches
//   hit testing and interaction off for a subtree.
// - Pressed looks and Animator visuals are drawing-only overrides: they
//   never fight tweens over a node's transform.
#include "engine/ui/animation.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/screen.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_event.h"
