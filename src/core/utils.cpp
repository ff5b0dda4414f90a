/*
 * Provides random numbers, time readings, and small vector and node helpers. Cosmetic draws have
 * their own thread-local generator, so they do not shift the sequence behind RandomRange. Time
 * comes from the current world's clock, or from the system clock when there is no world.
 */
#include "core/utils.h"

#include <chrono>
#include <cmath>

#include "engine/clock.h"
#include "engine/world.h"

namespace Utils {

void detail::SeedFromClock(RngState& state) {
  auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  state.gen.seed(static_cast<uint32_t>(ticks));
  state.seeded = true;
}

namespace {
constexpr uint64_t kCosmeticStream = 0x636f736d65746963ull;  // "cosmetic"
thread_local Generator tCosmetic{kCosmeticStream};

float Range(Generator& gen, float min, float max) {
  // Written as a negation so that a NaN bound also ends here instead of reaching the arithmetic.
  if (!(max > min)) return min;
  double u = gen.Unit();  // [0, 1)
  float r = static_cast<float>(min + u * (static_cast<double>(max) - min));
  // Rounding to float can land on max although u is below 1: between 1 and 2, a u just under 1
  // gives 2. Stepping back one float keeps max excluded.
  if (r >= max) r = std::nextafter(max, min);
  return r;
}
}  // namespace

void SetSeed(uint64_t seed) {
  detail::tRng.gen.seed(seed);
  detail::tRng.seeded = true;
  // The XOR gives the two generators different seeds from one number.
  tCosmetic.seed(seed ^ kCosmeticStream);
}

Generator& CosmeticRng() { return tCosmetic; }

float RandomRange(float min, float max) { return Range(Rng(), min, max); }
float CosmeticRange(float min, float max) { return Range(tCosmetic, min, max); }

int64_t CurrentMillTimestamp() {
  if (auto* w = engine::World::Current()) return w->clock().UnixMillis();
  return engine::SystemClock().UnixMillis();
}

int64_t CurrentTimestamp() { return CurrentMillTimestamp() / 1000; }

std::tm LocalNow() {
  if (auto* w = engine::World::Current()) return w->clock().LocalTime();
  return engine::SystemClock().LocalTime();
}

int GetTimeStamp(const std::tm& dt) {
  std::tm copy = dt;
  int64_t plain = static_cast<int64_t>(timegm(&copy));
  // timegm reads the fields as UTC; taking off eight hours treats them as UTC+8 time, so
  // 1970-01-01 08:00:00 gives 0.
  return static_cast<int>(plain - 8 * 3600);
}

std::optional<std::map<std::string, int64_t>> TransSeconds2DHMS(int64_t seconds) {
  if (seconds <= 0) return std::nullopt;
  // For example, 90061 seconds splits into 1 day, 1 hour, 1 minute and 1 second.
  return std::map<std::string, int64_t>{{"d", seconds / 86400},
                                        {"h", seconds % 86400 / 3600},
                                        {"m", seconds % 3600 / 60},
                                        {"s", seconds % 60}};
}

engine::Vec3 CalcVerticalVector(engine::Vec3 v, engine::Vec3 c) {
  // The cross product of v and c: x axis and y axis give the z axis, and swapping them flips the
  // sign. Parallel or zero vectors have no such direction and are caught by the length check.
  engine::Vec3 n{v.y * c.z - v.z * c.y, v.z * c.x - v.x * c.z, v.x * c.y - v.y * c.x};
  float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  if (!(len > 0)) return {};
  return {n.x / len, n.y / len, n.z / len};
}

}  // namespace Utils

namespace TransformHelper {
engine::Node* FindChildByName(const engine::Node* parent, std::string_view name) {
  return parent ? parent->Find(name) : nullptr;
}
}  // namespace TransformHelper

namespace ExtendUtils {
void ResetTranform(engine::Node* target, engine::Node* parent) {
  if (!target) return;
  // Reparenting comes first because the position and scale set below are relative to the parent.
  if (parent) target->SetParent(parent);
  target->rect().SetLocalPosition({0, 0});
  target->rect().localScale = {1, 1};
}
}  // namespace ExtendUtils
