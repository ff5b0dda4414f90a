/*
 * Hands out integer ids for repeating scheduler entries and maps each id to its handle. The
 * scheduler is either the world's or one owned here, and both are used through the same pointer.
 * An entry that has finished stays in the map until the next successful add prunes it, so lookups
 * also ask the scheduler whether it is pending.
 */
#include "core/timer_manager.h"

#include <iterator>

#include "engine/log.h"
#include "engine/world.h"

TimerManager::TimerManager(engine::World& world) : scheduler_(&world.scheduler()) {}

// Relies on own_ being declared before scheduler_, since members are initialised in declaration
// order.
TimerManager::TimerManager() : own_(std::make_unique<engine::Scheduler>()), scheduler_(own_.get()) {}

TimerManager::~TimerManager() = default;

TimerManager& TimerManager::Instance() {
  if (engine::World* w = engine::World::Current()) return w->Service<TimerManager>();
  static thread_local TimerManager standalone;
  return standalone;
}

void TimerManager::Prune() {
  for (auto it = ids_.begin(); it != ids_.end();)
    it = scheduler_->Pending(it->second) ? std::next(it) : ids_.erase(it);
}

int TimerManager::CallActionDelta(std::function<void()> func, float interval, int count, float start) {
  if (start == 0) start = interval;
  if (interval < 0 || count < 0) {
    engine::Log::Error("error add timer args:{0},{1},{2}", interval, count, start);
    return 0;
  }
  Prune();
  // Counting starts at 1, which leaves 0 free to mean failure.
  int tid = ++lastId_;
  ids_[tid] = scheduler_->Repeat(interval, count, start, std::move(func));
  return tid;
}

void TimerManager::DeleteTimer(int tid) {
  auto it = ids_.find(tid);
  if (it == ids_.end()) return;
  scheduler_->Cancel(it->second);
  ids_.erase(it);
}

void TimerManager::DoUpdate() {
  if (own_) own_->Update(0.f);
}

void TimerManager::SetPause(int tid, bool pause) {
  auto it = ids_.find(tid);
  if (it != ids_.end()) scheduler_->SetPaused(it->second, pause);
}

bool TimerManager::Has(int tid) const {
  auto it = ids_.find(tid);
  return it != ids_.end() && scheduler_->Pending(it->second);
}

size_t TimerManager::Count() const {
  size_t n = 0;
  for (const auto& [tid, handle] : ids_)
    if (scheduler_->Pending(handle)) ++n;
  return n;
}

void TimerManager::Clear() {
  // Cancels only the handles made here, because a world's scheduler may carry entries of others.
  for (const auto& [tid, handle] : ids_) scheduler_->Cancel(handle);
  ids_.clear();
}
