#include "engine/scheduler.h"

#include <algorithm>

#include "engine/guard.h"
#include "engine/node.h"
#include "engine/world.h"

namespace engine {

double Scheduler::Now() const { return loop_ ? loop_->time() : ownTime_; }
uint64_t Scheduler::Frame() const { return loop_ ? loop_->frameCount() : ownFrames_; }

Scheduler::Handle Scheduler::Delay(Component* owner, float seconds, std::function<void()> callback) {
  Handle id = next_++;
  Entry e;
  e.id = id;
  e.remaining = std::max(0.0, static_cast<double>(seconds));
  e.callback = std::move(callback);
  e.owner = Ref<Component>(owner);
  // A wait made during a frame measures time from its creation, so that frame's
  // step does not count towards it.
  World* w = owner ? owner->world() : nullptr;
  if (w && w->inFrame()) e.skipFrame = w->loop().frameCount();
  added_.push_back(std::move(e));
  return id;
}

Scheduler::Handle Scheduler::Repeat(float interval, int count, float first, std::function<void()> callback) {
  Handle id = next_++;
  Entry e;
  e.id = id;
  e.remaining = Now() + std::max(0.f, first);
  e.callback = std::move(callback);
  e.repeat = true;
  e.count = count > 0 ? count : -1;
  e.interval = std::max(0.f, interval);
  (updating_ ? added_ : entries_).push_back(std::move(e));
  return id;
}

Scheduler::Entry* Scheduler::Find(Handle handle) {
  for (auto* list : {&entries_, &added_})
    for (auto& e : *list)
      if (e.id == handle && !e.cancelled) return &e;
  return nullptr;
}

void Scheduler::Cancel(Handle handle) {
  if (Entry* e = Find(handle)) e->cancelled = true;
}

void Scheduler::CancelOwner(const Component* owner) {
  for (auto* list : {&entries_, &added_})
    for (auto& e : *list)
      if (!e.repeat && e.owner.address() == owner) e.cancelled = true;
}

void Scheduler::SetPaused(Handle handle, bool paused) {
  if (Entry* e = Find(handle)) e->paused = paused;
}

bool Scheduler::Pending(Handle handle) const { return const_cast<Scheduler*>(this)->Find(handle) != nullptr; }

void Scheduler::Update(float dt) {
  if (!loop_) {
    ownTime_ += dt;
    ++ownFrames_;
  }
  const double now = Now();
  const uint64_t frame = Frame();
  // Waits scheduled since the last update start counting now: a delay of 0
  // scheduled during frame N runs in frame N+1.
  if (!added_.empty()) {
    for (auto& e : added_) entries_.push_back(std::move(e));
    added_.clear();
  }
  updating_ = true;
  bool anyCancelled = false;
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    Entry& e = entries_[i];
    if (e.cancelled) {
      anyCancelled = true;
      continue;
    }
    if (e.repeat) {
      if (e.paused || e.remaining > now || e.lastFrame == frame) continue;
      e.lastFrame = frame;
      // The callback may add entries (to added_) and cancel some, never move
      // entries_: `e` stays valid.
      Guarded("timer", nullptr, e.callback);
      if (e.cancelled) {
        anyCancelled = true;
        continue;
      }
      e.remaining = now + e.interval;
      if (e.count > 0 && --e.count == 0) {
        e.cancelled = true;
        anyCancelled = true;
      }
      continue;
    }
    Component* owner = e.owner.get();
    if (!owner || !owner->isActiveAndEnabled()) {
      e.cancelled = true;
      anyCancelled = true;
      continue;
    }
    if (e.skipFrame == frame) continue;
    e.remaining -= dt;
    if (e.remaining > 1e-9) continue;
    e.cancelled = true;
    anyCancelled = true;
    auto cb = std::move(e.callback);
    Node* node = owner->node();
    Ref<Node> nodeRef(node);
    // May schedule more (into added_) or cancel others; a throw is logged with
    // the owner's path and the other waits go on.
    try {
      cb();
    } catch (const std::exception& ex) {
      LogCallbackFailure("delayed call", nodeRef.get(), ex.what());
    } catch (...) {
      LogCallbackFailure("delayed call", nodeRef.get(), "unknown exception");
    }
  }
  updating_ = false;
  if (anyCancelled) std::erase_if(entries_, [](const Entry& e) { return e.cancelled; });
}

}  // namespace engine
