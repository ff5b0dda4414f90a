#include "engine/scheduler.h"

#include <algorithm>

#include "engine/node.h"
#include "engine/world.h"

namespace engine {

Scheduler::Handle Scheduler::Delay(Component* owner, float seconds, std::function<void()> callback) {
  Handle id = next_++;
  Entry e{id, Ref<Component>(owner), std::max(0.0, static_cast<double>(seconds)), std::move(callback)};
  // A wait made during a frame measures time from its creation, so that frame's
  // step does not count towards it.
  World* w = owner ? owner->world() : nullptr;
  if (w && w->inFrame()) e.skipFrame = w->loop().frameCount();
  added_.push_back(std::move(e));
  return id;
}

void Scheduler::Cancel(Handle handle) {
  for (auto* list : {&entries_, &added_})
    for (auto& e : *list)
      if (e.id == handle) e.cancelled = true;
}

void Scheduler::CancelOwner(const Component* owner) {
  for (auto* list : {&entries_, &added_})
    for (auto& e : *list)
      if (e.owner.address() == owner) e.cancelled = true;
}

bool Scheduler::Pending(Handle handle) const {
  for (auto* list : {&entries_, &added_})
    for (auto& e : *list)
      if (e.id == handle && !e.cancelled) return true;
  return false;
}

void Scheduler::Update(float dt) {
  // Waits scheduled since the last update start counting now: a delay of 0
  // scheduled during frame N runs in frame N+1.
  if (!added_.empty()) {
    for (auto& e : added_) entries_.push_back(std::move(e));
    added_.clear();
  }
  size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    Entry& e = entries_[i];
    if (e.cancelled) continue;
    Component* owner = e.owner.get();
    if (!owner || !owner->isActiveAndEnabled()) {
      e.cancelled = true;
      continue;
    }
    if (e.skipFrame == owner->world()->loop().frameCount()) continue;
    e.remaining -= dt;
    if (e.remaining > 1e-9) continue;
    e.cancelled = true;
    auto cb = std::move(e.callback);
    cb();  // may schedule more (into added_) or cancel others
  }
  std::erase_if(entries_, [](const Entry& e) { return e.cancelled; });
}

}  // namespace engine
