#pragma once
// Small shared helpers: the process-wide random source (one generator per
// thread, seedable), time stamps, threshold tables and searches.
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/random.h"
#include "core/sections.h"
#include "engine/log.h"
#include "engine/math.h"

namespace engine {
class Node;
}

namespace Utils {

// The generator every draw of the game goes through (core/random.h: the
// generator and the mappings from its output, the same on every platform).
using Generator = Xoshiro256ss;

namespace detail {
struct RngState {
  Generator gen;
  bool seeded = false;
};
// Constant-initialised, so that reaching it needs no per-access set-up call.
inline constinit thread_local RngState tRng;
void SeedFromClock(RngState& state);
}  // namespace detail

// This thread's generator. Seeded from the clock on first use unless
// SetSeed was called. Hot paths fetch it once and pass it by reference.
inline Generator& Rng() {
  detail::RngState& s = detail::tRng;
  if (!s.seeded) [[unlikely]]
    detail::SeedFromClock(s);
  return s.gen;
}
void SetSeed(uint64_t seed);

// This thread's second generator, for draws that only change what is shown
// (the symbols scrolling past while the reels roll, their fake prizes,
// particles, falling decorations). How many such draws happen depends on the
// frame length, so they never touch the generator that decides outcomes.
// SetSeed seeds it too (from the same seed, as a stream of its own).
Generator& CosmeticRng();
inline int CosmeticRange(int min, int max) { return static_cast<int>(CosmeticRng().UniformInt(min, max)); }
float CosmeticRange(float min, float max);

// Uniform over min..max, both ends included (min when max < min).
inline int RandomRange(int min, int max) { return static_cast<int>(Rng().UniformInt(min, max)); }
// min + u * (max - min) with u uniform in [0, 1); never returns max.
float RandomRange(float min, float max);

// Unix time from the current world's clock (the system clock without a world).
int64_t CurrentTimestamp();
int64_t CurrentMillTimestamp();
std::tm LocalNow();
// Whole seconds from 1970-01-01 08:00:00 to `dt`, both read as plain
// date-times without zone conversion.
int GetTimeStamp(const std::tm& dt);
// {"d","h","m","s"}, or nothing when seconds <= 0.
std::optional<std::map<std::string, int64_t>> TransSeconds2DHMS(int64_t seconds);

// Examines [threshold, value] pairs from the last to the first and returns
// the value of the first whose threshold <= refer; -1 (and a log) otherwise.
// A row that is not a pair is a ContentError naming `src`.
template <class T, class R>
T CalcSection(R refer, const std::vector<std::vector<T>>& sections, core::SectionSource src = {"", ""}) {
  if (std::optional<T> v = core::LastSection(sections, static_cast<double>(refer), src)) return *v;
  engine::Log::Error("Func Utils.CalcSection cannot figure out a result");
  return static_cast<T>(-1);
}

// The normalised cross product of `v` and `crossV` (forward by default): a
// direction perpendicular to both; zero when they are parallel.
engine::Vec3 CalcVerticalVector(engine::Vec3 v, engine::Vec3 crossV = engine::Vec3{0, 0, 1});

// A deep copy made by writing the value as JSON and reading it back, as
// saved records are: nested records and lists are copied, nothing is shared.
template <class T>
T DeepCopy(const T& value) {
  nlohmann::ordered_json j = value;
  return j.template get<T>();
}
// Deep copies of a value, of a list (each element deep-copied) and of an
// object behind a pointer (null stays null).
template <class T>
  requires(!std::is_pointer_v<T>)
T DeepCopyFull(const T& value) {
  return DeepCopy(value);
}
template <class T>
std::unique_ptr<T> DeepCopyFull(const T* obj) {
  return obj ? std::make_unique<T>(DeepCopy(*obj)) : nullptr;
}

}  // namespace Utils

namespace ArrayHelper {
template <class C, class P>
auto Find(const C& items, P condition) -> std::optional<typename C::value_type> {
  for (const auto& v : items)
    if (condition(v)) return v;
  return std::nullopt;
}
}  // namespace ArrayHelper

namespace TransformHelper {
engine::Node* FindChildByName(const engine::Node* parent, std::string_view name);
template <class T>
T* FindChildByName(const engine::Node* parent, std::string_view name);
}  // namespace TransformHelper

namespace ExtendUtils {
// Attaches `target` under `parent` (when given) and resets its local position
// to (0,0) and scale to (1,1).
void ResetTranform(engine::Node* target, engine::Node* parent = nullptr);
}  // namespace ExtendUtils

#include "engine/node.h"
template <class T>
T* TransformHelper::FindChildByName(const engine::Node* parent, std::string_view name) {
  engine::Node* n = FindChildByName(parent, name);
  return n ? n->GetComponent<T>() : nullptr;
}
