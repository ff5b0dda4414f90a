#pragma once
// Wall-clock time for the game (Unix seconds and milliseconds, local
// date-time). The game's own durations use game time from the FrameLoop;
// this interface is what tests replace to move the calendar.
#include <cstdint>
#include <ctime>

namespace engine {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual int64_t UnixMillis() const = 0;
  int64_t UnixSeconds() const { return UnixMillis() / 1000; }
  // Local broken-down time of the current instant.
  virtual std::tm LocalTime() const;
  // Called by the world whenever game time moves (frames, and the timed
  // callbacks inside a frame), with the world's game time.
  virtual void OnTime(double /*gameTime*/) {}
};

class SystemClock : public Clock {
 public:
  int64_t UnixMillis() const override;
};

// A clock that starts at a fixed instant and moves only with game time (and
// explicit Set/Add calls). Local time is read as UTC so tests do not depend
// on the machine's zone.
// Its reading is a function of the world's game time (not a sum of steps),
// so it reads the same at the same game time whatever the frame length.
class FakeClock : public Clock {
 public:
  explicit FakeClock(int64_t startMillis = 1'767'225'600'000LL /* 2026-01-01 */) : millis_(startMillis) {}
  int64_t UnixMillis() const override;
  std::tm LocalTime() const override;
  void OnTime(double gameTime) override;
  void SetMillis(int64_t ms) {
    millis_ = ms;
    base_ = game_;
    extra_ = 0;
  }
  void AddSeconds(double s) { extra_ += s; }

 private:
  int64_t millis_;
  bool seen_ = false;
  double base_ = 0;  // the game time millis_ stands for
  double game_ = 0;
  double extra_ = 0;
};

}  // namespace engine
