#include "engine/clock.h"

#include <chrono>
#include <cmath>

namespace engine {

std::tm Clock::LocalTime() const {
  std::time_t t = static_cast<std::time_t>(UnixSeconds());
  std::tm out{};
  localtime_r(&t, &out);
  return out;
}

int64_t SystemClock::UnixMillis() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t FakeClock::UnixMillis() const {
  // The tolerance keeps a game time such as 10.5 s, summed from float
  // steps, from reading as 10.499 s.
  return millis_ + static_cast<int64_t>(std::floor((game_ - base_ + extra_) * 1000.0 + 1e-6));
}

void FakeClock::OnTime(double gameTime) {
  if (!seen_) {
    seen_ = true;
    base_ = gameTime;
  }
  game_ = gameTime;
}

std::tm FakeClock::LocalTime() const {
  std::time_t t = static_cast<std::time_t>(UnixSeconds());
  std::tm out{};
  gmtime_r(&t, &out);
  return out;
}

}  // namespace engine
