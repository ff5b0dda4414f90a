#include "engine/scheduler.h"

#include <algorithm>

#include "engine/guard.h"
#include "engine/node.h"
#include "engine/world.h"

namespace engine {
namespace {
// Due times within this of a frame's end belong to that frame: sums of
// float waits and frame steps differ in their last bits.
constexpr double kSlack = 1e-6;
}  // namespace

double Scheduler::Now() const { return loop_ ? loop_->time() : ownTime_; }
void Scheduler::SetNow(double t) {
  if (loop_) loop_->SetNow(t);
}
uint64_t Scheduler::Frame() const { return loop_ ? loop_->frameCount() : ownFrames_; }

Scheduler::Handle Scheduler::Delay(Component* owner, float seconds, std::function<void()> callback) {
  Handle id = next_++;
  Entry e;
  e.id = id;
  const double wait = std::max(0.0, static_cast<double>(seconds));
  e.due = Now() + std::max(wait, kMinWait);
  if (wait < kMinWait) e.frameDue = Frame() + 1;
  e.callback = std::move(callback);
  e.owner = Ref<Component>(owner);
  if (nextDueKnown_) nextDue_ = std::min(nextDue_, e.due);
  (running_ ? added_ : entries_).push_back(std::move(e));
  return id;
}

Scheduler::Handle Scheduler::Repeat(float interval, int count, float first, std::function<void()> callback) {
  Handle id = next_++;
  Entry e;
  e.id = id;
  const double wait = std::max(0.0, static_cast<double>(first));
  e.due = Now() + std::max(wait, kMinWait);
  if (wait < kMinWait) e.frameDue = Frame() + 1;
  e.callback = std::move(callback);
  e.repeat = true;
  e.count = count > 0 ? count : -1;
  e.interval = std::max(0.f, interval);
  if (nextDueKnown_) nextDue_ = std::min(nextDue_, e.due);
  (running_ ? added_ : entries_).push_back(std::move(e));
  return id;
}

Scheduler::Entry* Scheduler::Find(Handle handle) {
  for (auto* list : {&entries_, &added_})
    for (auto& e : *list)
      if (e.id == handle && !e.cancelled) return &e;
  return nullptr;
}

void Scheduler::Cancel(Handle handle) {
  if (Entry* e = Find(handle)) {
    e->cancelled = true;
    anyCancelled_ = true;
    Moved();
  }
}

void Scheduler::CancelOwner(const Component* owner) {
  for (auto* list : {&entries_, &added_})
    for (auto& e : *list)
      if (!e.repeat && !e.cancelled && e.owner.address() == owner) {
        e.cancelled = true;
        anyCancelled_ = true;
        Moved();
      }
}

void Scheduler::SetPaused(Handle handle, bool paused) {
  Entry* e = Find(handle);
  if (!e || e->paused == paused) return;
  e->paused = paused;
  Moved();
  if (paused) {
    e->left = std::max(0.0, e->due - Now());
  } else {
    e->due = Now() + std::max(e->left, kMinWait);
    if (e->left < kMinWait) e->frameDue = Frame() + 1;
  }
}

bool Scheduler::Pending(Handle handle) const { return const_cast<Scheduler*>(this)->Find(handle) != nullptr; }

double Scheduler::NextDue() const {
  if (nextDueKnown_) return nextDue_;
  double best = kNever;
  for (auto* list : {&entries_, &added_})
    for (const Entry& e : *list)
      if (!e.cancelled && !e.paused && e.due < best) best = e.due;
  nextDue_ = best;
  nextDueKnown_ = true;
  return best;
}

bool Scheduler::OwnerPlays(const Entry& e) const {
  if (e.repeat) return true;
  const Component* owner = e.owner.get();
  return owner && owner->isActiveAndEnabled();
}

Scheduler::Entry* Scheduler::NextToRun(double upTo, bool frameEnd, double& othersDue) {
  const uint64_t frame = Frame();
  Entry* best = nullptr;
  // The earliest due time of every waiting entry but `best`.
  double others = kNever;
  for (Entry& e : entries_) {
    if (e.cancelled || e.paused) continue;
    const bool due = e.due <= upTo + kSlack || (frameEnd && e.frameDue <= frame);
    // Entries are kept in the order they were made: the first of equal due
    // times wins.
    if (due && (!best || e.due < best->due)) {
      if (best) others = std::min(others, best->due);
      best = &e;
    } else {
      others = std::min(others, e.due);
    }
  }
  othersDue = others;
  return best;
}

void Scheduler::RunDue(double upTo, bool frameEnd) {
  // Inside a frame nothing runs before the earliest due time.
  if (!frameEnd && NextDue() > upTo + kSlack) return;
  if (frameEnd) {
    for (Entry& e : entries_)
      if (!e.cancelled && !OwnerPlays(e)) {
        e.cancelled = true;
        anyCancelled_ = true;
        Moved();
      }
  }
  for (;;) {
    // Entries made by the last callback join the list between two runs, so
    // the entry being run never moves.
    if (!added_.empty()) {
      for (auto& a : added_) entries_.push_back(std::move(a));
      added_.clear();
    }
    // Inside a frame the earliest due time, when known, says whether
    // anything more is due without a scan.
    if (!frameEnd && nextDueKnown_ && nextDue_ > upTo + kSlack) break;
    double othersDue = kNever;
    Entry* e = NextToRun(upTo, frameEnd, othersDue);
    if (!e) break;
    // Its own due time, even when the tweens have gone past it (a wait
    // started by a tween's callback inside the same stretch); a short wait
    // met by the end of its frame runs at that end.
    const double at = e->due <= upTo + kSlack ? e->due : upTo;
    // It runs, or is dropped: the earliest due time is now that of the
    // others (and its own next one, for a repeat). What its callback adds
    // or cancels keeps this up to date as it does between runs.
    nextDue_ = othersDue;
    nextDueKnown_ = true;
    if (!OwnerPlays(*e)) {
      e->cancelled = true;
      anyCancelled_ = true;
      continue;
    }
    SetNow(at);
    running_ = true;
    if (e->repeat) {
      // Due again one interval after this run (a run made late by the end
      // of a frame keeps its schedule); never twice at one instant.
      e->due = std::max(e->due, at) + std::max(static_cast<double>(e->interval), kMinWait);
      e->frameDue = e->interval < kMinWait ? Frame() + 1 : UINT64_MAX;
      if (e->count > 0 && --e->count == 0) {
        e->cancelled = true;
        anyCancelled_ = true;
      } else {
        nextDue_ = std::min(nextDue_, e->due);
      }
      // May add entries (to added_) and cancel some, its own included.
      Guarded("timer", nullptr, e->callback);
      running_ = false;
      continue;
    }
    e->cancelled = true;
    anyCancelled_ = true;
    auto cb = std::move(e->callback);
    Ref<Node> nodeRef(e->owner.get() ? e->owner.get()->node() : nullptr);
    // May schedule more or cancel others; a throw is logged with the owner's
    // path and the other waits go on.
    try {
      cb();
    } catch (const std::exception& ex) {
      LogCallbackFailure("delayed call", nodeRef.get(), ex.what());
    } catch (...) {
      LogCallbackFailure("delayed call", nodeRef.get(), "unknown exception");
    }
    running_ = false;
  }
  if (frameEnd && anyCancelled_) {
    // The last entry of a repeat keeps its callback until here: it may be
    // running still when it is marked.
    anyCancelled_ = false;
    std::erase_if(entries_, [](const Entry& e) { return e.cancelled; });
  }
}

void Scheduler::Update(float dt) {
  if (!loop_) {
    ownTime_ += std::max(0.f, dt);
    ++ownFrames_;
  }
  RunDue(Now(), true);
}

}  // namespace engine
