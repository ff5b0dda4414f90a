#include "core/touch_event_pass.h"

#include <vector>

#include "engine/log.h"
#include "engine/world.h"

namespace {

template <class T>
engine::Component* HandlerAt(engine::Node* hit) {
  T* h = engine::FindHandler<T>(hit);
  return h ? dynamic_cast<engine::Component*>(h) : nullptr;
}

// Delivers through a weak handle: an earlier handler of the same event may
// have destroyed or disabled this one.
template <class T, class F>
void Deliver(const engine::Ref<engine::Component>& target, F&& f) {
  engine::Component* c = target.get();
  if (!c || !c->isActiveAndEnabled()) return;
  auto* h = dynamic_cast<T*>(c);
  if (!h) return;
  try {
    f(*h);
  } catch (const std::exception& ex) {
    engine::Log::Error("Exception in a passed pointer handler of '{}': {}", c->node()->Path(), ex.what());
  }
}

}  // namespace

void TouchEventPass::OnPointerDown(engine::PointerEventData& e) { PassEvent(e, Kind::Down); }
void TouchEventPass::OnPointerUp(engine::PointerEventData& e) { PassEvent(e, Kind::Up); }
void TouchEventPass::OnPointerClick(engine::PointerEventData& e) { PassEvent(e, Kind::Click); }

void TouchEventPass::PassEvent(engine::PointerEventData& e, Kind kind) {
  engine::World* w = world();
  if (!w || passing_ || !isActiveAndEnabled()) return;
  passing_ = true;
  engine::Ref<engine::Component> self(this);

  const std::vector<engine::RaycastResult> hits = engine::EventSystem::Get(*w).RaycastAll(e.position);
  // Resolve every target before calling any: a handler may change the tree.
  struct Target {
    engine::Ref<engine::Component> down, up, submit, click;
  };
  std::vector<Target> targets;
  // One handler gets one event: a button is reached through its label and its
  // image alike, and a widget that handles both submit and click (a button, a
  // toggle) would otherwise act twice on one click.
  std::vector<const engine::Component*> seen;
  auto fresh = [&](engine::Component* c) -> engine::Component* {
    if (!c || c->node() == node() || c == this) return nullptr;
    for (const engine::Component* s : seen)
      if (s == c) return nullptr;
    seen.push_back(c);
    return c;
  };
  for (size_t i = 1; i < hits.size(); ++i) {
    engine::Node* hit = hits[i].node;
    if (!hit || hit == node()) continue;
    Target t;
    switch (kind) {
      case Kind::Down: t.down = fresh(HandlerAt<engine::IPointerDownHandler>(hit)); break;
      case Kind::Up: t.up = fresh(HandlerAt<engine::IPointerUpHandler>(hit)); break;
      case Kind::Click:
        t.submit = fresh(HandlerAt<engine::ISubmitHandler>(hit));
        t.click = fresh(HandlerAt<engine::IPointerClickHandler>(hit));
        break;
    }
    targets.push_back(std::move(t));
    if (PenetrateOneLayer) break;
  }

  for (const Target& t : targets) {
    engine::PointerEventData data = e;
    switch (kind) {
      case Kind::Down:
        Deliver<engine::IPointerDownHandler>(t.down, [&](engine::IPointerDownHandler& h) { h.OnPointerDown(data); });
        break;
      case Kind::Up:
        Deliver<engine::IPointerUpHandler>(t.up, [&](engine::IPointerUpHandler& h) { h.OnPointerUp(data); });
        break;
      case Kind::Click:
        Deliver<engine::ISubmitHandler>(t.submit, [&](engine::ISubmitHandler& h) { h.OnSubmit(data); });
        Deliver<engine::IPointerClickHandler>(t.click, [&](engine::IPointerClickHandler& h) { h.OnPointerClick(data); });
        break;
    }
  }
  if (self) passing_ = false;
}
