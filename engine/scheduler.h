#pragma once
// Calls on game time: the one way the game delays a call. Two kinds of entry:
//   Delay(owner, seconds, callback)  once, `seconds` from now. The wait
//     belongs to its owner: once the owner is disabled, deactivated or
//     destroyed the wait is dropped for good and its callback never runs.
//   Repeat(interval, count, first, callback)  owned by nobody: first run
//     `first` seconds from now, then every `interval` seconds; `count` runs
//     (0: until cancelled). A paused entry stands still: its time left is
//     kept until it plays again. (TimerManager is the game's name for these.)
//
// Time is exact, whatever the frame length: every entry is due at a game
// time (its start plus its wait), a frame runs the entries that come due in
// it in the order of their due times (ties in the order they were made), and
// while a callback runs, "now" (FrameLoop::time) is its due time, so a wait
// it starts counts from there, not from the end of the frame. A repeating
// entry runs every due run of a long frame, each one interval after the last.
// A wait shorter than one nominal frame (kMinWait, 1/60 s; a delay of 0)
// never runs at once: it runs kMinWait later or at the end of the next frame,
// whichever comes first.
//
// Callbacks may add and cancel entries, their own included; each runs under
// the frame's exception policy (engine/guard.h), and a repeating entry that
// threw keeps its schedule.
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "engine/ref.h"

namespace engine {

class Component;
class FrameLoop;

class Scheduler {
 public:
  using Handle = uint64_t;
  static constexpr double kMinWait = 1.0 / 60.0;
  static constexpr double kNever = std::numeric_limits<double>::infinity();

  // `loop` gives game time and the frame count (the world's); without one
  // each Update is a frame of its own and time is the sum of its steps.
  explicit Scheduler(FrameLoop* loop = nullptr) : loop_(loop) {}

  Handle Delay(Component* owner, float seconds, std::function<void()> callback);
  Handle Repeat(float interval, int count, float first, std::function<void()> callback);
  void Cancel(Handle handle);
  void CancelOwner(const Component* owner);
  // A paused entry keeps its time left and does not run.
  void SetPaused(Handle handle, bool paused);
  bool Pending(Handle handle) const;
  size_t size() const { return entries_.size() + added_.size(); }

  // The world's frame: the earliest due time of a playing entry (kNever
  // when none) ...
  double NextDue() const;
  // ... and the run of every entry due by `upTo` (in due order; the loop's
  // time is set to each one's due time while it runs). `frameEnd`: the last
  // call of the frame, which also runs the short waits made in the frame
  // before and drops waits whose owner no longer plays.
  void RunDue(double upTo, bool frameEnd);

  // Without a loop: one frame of `dt` seconds.
  void Update(float dt);

 private:
  // The fields every pass reads come first.
  struct Entry {
    Handle id = 0;
    double due = 0;                    // the game time it is next due
    uint64_t frameDue = UINT64_MAX;    // short wait: runs by the end of this frame at the latest
    double left = 0;                   // paused: time that was left
    int count = 0;                     // Repeat: runs left; below zero for an entry made with 0
    float interval = 0;
    bool cancelled = false;
    bool repeat = false;
    bool paused = false;
    std::function<void()> callback;
    Ref<Component> owner;
  };
  double Now() const;
  void SetNow(double t);
  uint64_t Frame() const;
  Entry* Find(Handle handle);
  // The next entry to run by `upTo`, or null; `othersDue` gets the earliest
  // due time of the other waiting entries (what NextDue is once it has run).
  Entry* NextToRun(double upTo, bool frameEnd, double& othersDue);
  bool OwnerPlays(const Entry& e) const;

  // NextDue, kept between the changes that can move it.
  void Moved() { nextDueKnown_ = false; }
  mutable double nextDue_ = kNever;
  mutable bool nextDueKnown_ = false;

  FrameLoop* loop_;
  double ownTime_ = 0;
  uint64_t ownFrames_ = 0;
  std::vector<Entry> entries_;
  std::vector<Entry> added_;  // made while a callback runs: joins after it
  Handle next_ = 1;
  bool anyCancelled_ = false;
  bool running_ = false;
};

}  // namespace engine
