#include "fx/click_screen_any_point.h"

#include "engine/ui/event_system.h"
#include "engine/world.h"

void ClickScreenAnyPoint::OnEnable() {
  if (mListener) return;
  engine::Ref<ClickScreenAnyPoint> self(this);
  mListener = engine::EventSystem::Get(*world()).AddPointerDownListener(this, [self](const engine::PointerEventData& e) {
    ClickScreenAnyPoint* me = self.get();
    if (!me || !me->isActiveAndEnabled() || !me->target) return;
    if (me->target->rect().WorldRect().Contains(e.position)) return;
    me->target->SetActive(false);
    me->SetEnabled(false);
  });
}

void ClickScreenAnyPoint::OnDisable() {
  if (mListener && world()) engine::EventSystem::Get(*world()).RemovePointerListener(mListener);
  mListener = 0;
}
