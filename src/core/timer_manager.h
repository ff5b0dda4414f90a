#pragma once
// A registry of repeating callbacks on game time, advanced once per frame by
// DoUpdate (the platform bridge calls it in its Update).
//
// - CallActionDelta(func, interval, count, start): first run `start` seconds
//   from now (0 means one interval), then every `interval` seconds; `count`
//   runs, or until DeleteTimer when count is 0. Returns the id (never reused),
//   or 0 with an error log for a negative interval or count.
// - A record runs at most once per frame; missed runs of a long frame are not
//   made up, the next run counts from the frame's time.
// - A failing callback is logged (message, line break, stack) and keeps its
//   schedule. Callbacks may add and delete records, their own included.
// One instance per thread (each simulator thread has its own world).
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

class TimerManager {
 public:
  struct Tick {
    int tid = 0;
    double start = 0;  // game time at which the callback is next due
    int count = 0;     // remaining runs; counts below zero for a record created with 0
    float interval = 0;
    std::function<void()> cbfunc;
    bool pause = false;
    bool fix = false;
    bool removed = false;       // deleted during a pass; swept after it
    uint64_t lastFrame = UINT64_MAX;
  };

  static TimerManager& Instance();

  int CallActionDelta(std::function<void()> func, float interval, int count, float start = 0);
  void DeleteTimer(int tid);
  void DoUpdate();

  // Pauses or resumes one record (a paused record is skipped).
  void SetPause(int tid, bool pause);
  bool Has(int tid) const;
  size_t Count() const;
  // Drops every record (ids keep counting).
  void Clear();

 private:
  TimerManager() = default;
  double Now() const;
  Tick* Find(int tid);
  const Tick* Find(int tid) const;

  mutable std::mutex lock_;
  std::vector<Tick> table_;  // ordered by id
  std::vector<Tick> added_;  // created during a pass, merged after it
  double now_ = 0;
  int lastId_ = 0;
  uint64_t pass_ = 0;
  bool updating_ = false;
  bool anyRemoved_ = false;
};
