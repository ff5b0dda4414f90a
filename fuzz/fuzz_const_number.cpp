// The one strict number reading of setting texts: any text is either
// refused with a ContentError or read as a finite number within the range,
// and writing that number back reads as the same number.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/const_number.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static constexpr core::NumberRange kRanges[] = {
      {1, 1e9, true}, {0, 1e6, false}, {-1e12, 1e12, false}, {0, 1000, true}, {0.01, 1e6, false}, {-1e308, 1e308}};
  const core::NumberRange range = kRanges[data[0] % std::size(kRanges)];
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  auto written = [](double v) {
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc()) std::abort();
    return std::string(buf, p);
  };
  try {
    double v = core::ConstNumber(text, "fuzz", range);
    if (!std::isfinite(v) || v < range.min || v > range.max) std::abort();
    if (range.whole && v != std::floor(v)) std::abort();
    if (core::ConstNumber(written(v), "fuzz", range) != v) std::abort();
  } catch (const ContentError&) {
  }
  try {
    std::vector<double> list = core::ParseNumberList(text, range, "const_value", "fuzz");
    std::string again;
    for (double v : list) again += (again.empty() ? "" : ",") + written(v);
    if (core::ParseNumberList(again, range, "const_value", "fuzz") != list) std::abort();
  } catch (const ContentError&) {
  }
  return 0;
}
