#include "core/timer_manager.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <string>

#include "engine/log.h"
#include "engine/world.h"

TimerManager& TimerManager::Instance() {
  static thread_local TimerManager instance;
  return instance;
}

double TimerManager::Now() const {
  // The running frame's game time; the stamp of the last pass without a world.
  engine::World* w = engine::World::Current();
  return w ? w->time() : now_;
}

TimerManager::Tick* TimerManager::Find(int tid) {
  auto it = std::lower_bound(table_.begin(), table_.end(), tid, [](const Tick& t, int id) { return t.tid < id; });
  if (it != table_.end() && it->tid == tid && !it->removed) return &*it;
  for (auto& t : added_)
    if (t.tid == tid && !t.removed) return &t;
  return nullptr;
}

const TimerManager::Tick* TimerManager::Find(int tid) const { return const_cast<TimerManager*>(this)->Find(tid); }

int TimerManager::CallActionDelta(std::function<void()> func, float interval, int count, float start) {
  if (start == 0) start = interval;
  if (interval < 0 || count < 0) {
    engine::Log::Error("error add timer args:{0},{1},{2}", interval, count, start);
    return 0;
  }
  std::lock_guard guard(lock_);
  Tick t;
  t.tid = ++lastId_;
  t.start = Now() + start;
  t.count = count;
  t.interval = interval;
  t.cbfunc = std::move(func);
  (updating_ ? added_ : table_).push_back(std::move(t));
  return lastId_;
}

void TimerManager::DeleteTimer(int tid) {
  std::lock_guard guard(lock_);
  Tick* t = Find(tid);
  if (!t) return;
  if (updating_) {
    // The record (or its running callback) may be in use: mark it, sweep later.
    t->removed = true;
    anyRemoved_ = true;
    return;
  }
  std::erase_if(table_, [tid](const Tick& r) { return r.tid == tid; });
}

void TimerManager::SetPause(int tid, bool pause) {
  std::lock_guard guard(lock_);
  if (Tick* t = Find(tid)) t->pause = pause;
}

bool TimerManager::Has(int tid) const {
  std::lock_guard guard(lock_);
  return Find(tid) != nullptr;
}

size_t TimerManager::Count() const {
  std::lock_guard guard(lock_);
  size_t n = 0;
  for (auto* list : {&table_, &added_})
    for (auto& t : *list)
      if (!t.removed) ++n;
  return n;
}

void TimerManager::Clear() {
  std::lock_guard guard(lock_);
  if (updating_) {
    for (auto* list : {&table_, &added_})
      for (auto& t : *list) t.removed = true;
    anyRemoved_ = true;
    return;
  }
  table_.clear();
  added_.clear();
}

void TimerManager::DoUpdate() {
  if (updating_) return;  // called from one of its own callbacks
  engine::World* w = engine::World::Current();
  now_ = w ? w->time() : now_;
  const uint64_t frame = w ? w->loop().frameCount() : ++pass_;
  if (table_.empty()) return;

  updating_ = true;
  // Records added by callbacks go to added_, so table_ does not move while a
  // callback of it runs.
  const size_t n = table_.size();
  for (size_t i = 0; i < n; ++i) {
    Tick& t = table_[i];
    if (t.removed || t.pause || t.start > now_ || t.lastFrame == frame) continue;
    t.lastFrame = frame;
    try {
      t.cbfunc();
    } catch (const std::exception& e) {
      engine::Log::Error("{}\n{}", e.what(), engine::Log::StackTrace());
    } catch (...) {
      engine::Log::Error("unknown error\n{}", engine::Log::StackTrace());
    }
    if (t.removed) continue;
    t.count -= 1;
    t.start = now_ + t.interval;
    if (t.count == 0) {
      t.removed = true;
      anyRemoved_ = true;
    }
  }
  updating_ = false;

  std::lock_guard guard(lock_);
  if (anyRemoved_) {
    anyRemoved_ = false;
    std::erase_if(table_, [](const Tick& r) { return r.removed; });
  }
  if (!added_.empty()) {
    for (auto& r : added_)
      if (!r.removed) table_.push_back(std::move(r));
    added_.clear();
  }
}
