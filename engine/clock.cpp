#include "engine/clock.h"

#include <chrono>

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

std::tm FakeClock::LocalTime() const {
  std::time_t t = static_cast<std::time_t>(UnixSeconds());
  std::tm out{};
  gmtime_r(&t, &out);
  return out;
}

}  // namespace engine
