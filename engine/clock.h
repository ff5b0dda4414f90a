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
  // Called once per frame with the frame's game-time step.
  virtual void OnFrame(double /*dt*/) {}
};

class SystemClock : public Clock {
 public:
  int64_t UnixMillis() const override;
};

// A clock that starts at a fixed instant and moves only with game time (and
// explicit Set/Add calls). Local time is read as UTC so tests do not depend
// on the machine's zone.
class FakeClock : public Clock {
 public:
  explicit FakeClock(int64_t startMillis = 1'767'225'600'000LL /* 2026-01-01 */) : millis_(startMillis) {}
  int64_t UnixMillis() const override { return millis_ + static_cast<int64_t>(carry_ * 1000.0); }
  std::tm LocalTime() const override;
  void OnFrame(double dt) override { carry_ += dt; }
  void SetMillis(int64_t ms) { millis_ = ms; carry_ = 0; }
  void AddSeconds(double s) { carry_ += s; }

 private:
  int64_t millis_;
  double carry_ = 0;
};

}  // namespace engine
