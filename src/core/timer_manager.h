#pragma once
// Repeating callbacks on game time, by id: the game's name for the engine
// scheduler's repeating entries (engine/scheduler.h), which the world's frame
// ticks after the tweens.
//
// - CallActionDelta(func, interval, count, start): first run `start` seconds
//   from now (0 means one interval), then every `interval` seconds; `count`
//   runs, or until DeleteTimer when count is 0. Returns the id (never reused),
//   or 0 with an error log for a negative interval or count.
// - A record runs at most once per frame; missed runs of a long frame are not
//   made up, the next run counts from the frame's time.
// - A failing callback is logged with the frame's exception policy and keeps
//   its schedule. Callbacks may add and delete records, their own included.
// Each world has its own (Instance() is the current world's); without a world
// a thread has a stand-alone one whose records run on DoUpdate.
#include <functional>
#include <map>
#include <memory>

#include "engine/scheduler.h"

namespace engine {
class World;
}

class TimerManager {
 public:
  explicit TimerManager(engine::World& world);
  TimerManager();
  ~TimerManager();
  TimerManager(const TimerManager&) = delete;
  TimerManager& operator=(const TimerManager&) = delete;

  static TimerManager& Instance();

  int CallActionDelta(std::function<void()> func, float interval, int count, float start = 0);
  void DeleteTimer(int tid);
  // The stand-alone instance's pass (a frame of its own); in a world the
  // frame runs the records and this does nothing.
  void DoUpdate();

  // Pauses or resumes one record (a paused record is skipped).
  void SetPause(int tid, bool pause);
  bool Has(int tid) const;
  size_t Count() const;
  // Drops every record (ids keep counting).
  void Clear();

 private:
  void Prune();

  std::unique_ptr<engine::Scheduler> own_;  // the stand-alone instance's
  engine::Scheduler* scheduler_;
  std::map<int, engine::Scheduler::Handle> ids_;
  int lastId_ = 0;
};
