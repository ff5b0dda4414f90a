#pragma once
// Calls on game time: the one way the game delays a call. Two kinds of entry:
//   Delay(owner, seconds, callback)  once, `seconds` from now. The wait
//     belongs to its owner: once the owner is disabled, deactivated or
//     destroyed the wait is dropped for good and its callback never runs. A
//     delay of 0 runs on the next frame, never at once.
//   Repeat(interval, count, first, callback)  owned by nobody: first run
//     `first` seconds from now, then every `interval` seconds; `count` runs
//     (0: until cancelled). It runs at most once per frame; missed runs of a
//     long frame are not made up, the next run counts from the frame's time.
//     A paused entry is skipped. (TimerManager is the game's name for these.)
// The world's frame runs Update once per frame, after the tweens. Callbacks
// may add and cancel entries, their own included; each runs under the
// frame's exception policy (engine/guard.h), and a repeating entry that threw
// keeps its schedule.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/ref.h"

namespace engine {

class Component;
class FrameLoop;

class Scheduler {
 public:
  using Handle = uint64_t;

  // `loop` gives game time and the frame count (the world's); without one
  // each Update is a frame of its own and time is the sum of its steps.
  explicit Scheduler(const FrameLoop* loop = nullptr) : loop_(loop) {}

  Handle Delay(Component* owner, float seconds, std::function<void()> callback);
  Handle Repeat(float interval, int count, float first, std::function<void()> callback);
  void Cancel(Handle handle);
  void CancelOwner(const Component* owner);
  void SetPaused(Handle handle, bool paused);
  bool Pending(Handle handle) const;
  size_t size() const { return entries_.size() + added_.size(); }

  // Called once per frame by the world with the frame's step.
  void Update(float dt);

 private:
  // The fields every pass reads come first.
  struct Entry {
    Handle id = 0;
    double remaining = 0;  // Delay: seconds left. Repeat: the game time it is next due.
    uint64_t lastFrame = UINT64_MAX;  // Repeat: the frame it last ran in
    uint64_t skipFrame = UINT64_MAX;  // Delay made during this frame: counts from the next one
    int count = 0;                    // Repeat: runs left; below zero for an entry made with 0
    float interval = 0;
    bool cancelled = false;
    bool repeat = false;
    bool paused = false;
    std::function<void()> callback;
    Ref<Component> owner;
  };
  double Now() const;
  uint64_t Frame() const;
  Entry* Find(Handle handle);

  const FrameLoop* loop_;
  double ownTime_ = 0;
  uint64_t ownFrames_ = 0;
  std::vector<Entry> entries_;
  std::vector<Entry> added_;  // scheduled during an update: first counted after it
  Handle next_ = 1;
  bool updating_ = false;
};

}  // namespace engine
