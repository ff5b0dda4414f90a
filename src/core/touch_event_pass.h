#pragma once
// Hands pointer presses, releases and clicks that reach this component on to
// the UI objects underneath it (an overlay that must not swallow taps: a
// tutorial hand, a glow over a button).
//
// On each event it collects every object under the pointer, topmost first,
// and gives the same event to each one that is neither the topmost hit nor
// this component's own node: a press to its press handler, a release to its
// release handler, a click to its submit handler and then its click handler.
// Handlers are looked up as the event system does (the nearest active one at
// or above the hit node); a handler on this component's own node is never
// called, nor is one handler called twice for one event (a widget that
// handles both submit and click, a button or a toggle, gets the submit). With
// PenetrateOneLayer only the first such object receives the event.
#include "engine/node.h"
#include "engine/ui/event_system.h"

class TouchEventPass : public engine::Component,
                       public engine::IPointerDownHandler,
                       public engine::IPointerUpHandler,
                       public engine::IPointerClickHandler {
 public:
  bool PenetrateOneLayer = false;

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void OnPointerClick(engine::PointerEventData& e) override;

 private:
  enum class Kind { Down, Up, Click };
  void PassEvent(engine::PointerEventData& e, Kind kind);
  // Guards against a pass-through that reaches itself again (two overlays
  // passing to each other).
  bool passing_ = false;
};
