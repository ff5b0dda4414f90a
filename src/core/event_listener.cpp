/*
 * Start finds a toggle and adds a listener that forwards its changes, and OnDestroy removes that
 * listener by the id kept from Start.
 */
#include "core/event_listener.h"

#include "engine/log.h"
#include "engine/ui/toggle.h"

void EventListener::Start() {
  engine::Toggle* toggle = GetComponent<engine::Toggle>();
  if (!toggle) toggle = node()->GetComponentInChildren<engine::Toggle>(true);
  if (!toggle) {
    engine::Log::Warn("EventListener on '{}': no toggle to listen to", node()->Path());
    return;
  }
  toggle_ = toggle;
  engine::Ref<EventListener> self(this);
  listenerId_ = toggle->onValueChanged.AddListener([self](bool isOn) {
    EventListener* me = self.get();
    // The handler is looked up at each change, so it may be set or replaced after Start.
    if (!me || !me->OnToggleValueChange) return;
    me->OnToggleValueChange(isOn, me->transform());
  });
}

void EventListener::OnDestroy() {
  if (engine::Toggle* t = toggle_.get()) t->onValueChanged.RemoveListener(listenerId_);
  toggle_.reset();
}
