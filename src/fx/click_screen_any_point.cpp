/*
 * Hides target and then disables itself on a pointer press or key while the pointer is outside
 * target's rectangle. OnEnable registers both hooks and OnDisable removes them.
 */
#include "fx/click_screen_any_point.h"

#include "engine/ui/event_system.h"
#include "engine/world.h"

void ClickScreenAnyPoint::Dismiss(engine::Vec2 at) {
  if (!isActiveAndEnabled() || !target) return;
  if (target->rect().WorldRect().Contains(at)) return;
  target->SetActive(false);
  SetEnabled(false);
}

void ClickScreenAnyPoint::OnEnable() {
  // A non-zero id means the hooks are already in place.
  if (mListener) return;
  engine::Ref<ClickScreenAnyPoint> self(this);
  engine::EventSystem& es = engine::EventSystem::Get(*world());
  mListener = es.AddPointerDownListener(this, [self](const engine::PointerEventData& e) {
    if (ClickScreenAnyPoint* me = self.get()) me->Dismiss(e.position);
  });
  mKeyHook = es.AddAnyKeyHook(this, [self] {
    // A key carries no position, so the last pointer position decides.
    if (ClickScreenAnyPoint* me = self.get()) me->Dismiss(engine::EventSystem::Get(*me->world()).lastPointerPosition());
  });
}

void ClickScreenAnyPoint::OnDisable() {
  if (world()) {
    engine::EventSystem& es = engine::EventSystem::Get(*world());
    if (mListener) es.RemovePointerListener(mListener);
    if (mKeyHook) es.RemoveKeyHook(mKeyHook);
  }
  mListener = 0;
  mKeyHook = 0;
}
