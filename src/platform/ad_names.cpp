// Names of the SDK's ad enumerations (no other dependencies: the fuzz
// targets compile this file on its own).
#include <array>
#include <stdexcept>
#include <string>

#include "platform/ad_constants.h"

namespace ADConstants {
namespace {
// The order must match the values 0 to 8 of adCallbackType: Name uses the value as an index and
// ParseCallbackType casts the index back. "close" at index 2, for example, is
// adCallbackType::close.
constexpr std::array<std::string_view, 9> kCallbackNames = {
    "loadShow", "loadFail", "close", "click", "willShow", "willShowFail", "playFinish", "rewardFinish", "extraAdShow"};
}

std::string_view Name(AdType t) {
  switch (t) {
    case AdType::sdk_reward_ad: return "sdk_reward_ad";
    case AdType::sdk_inter_ad: return "sdk_inter_ad";
    case AdType::Banner: return "Banner";
    case AdType::Offerwall: return "Offerwall";
  }
  // Reached only when the value is none of the enumerators, for example after a cast from an
  // integer.
  return "";
}

std::string_view Name(BannerType t) {
  switch (t) {
    case BannerType::size_32050: return "size_32050";
    case BannerType::size_32090: return "size_32090";
    case BannerType::size_30050: return "size_30050";
    case BannerType::size_smart: return "size_smart";
  }
  return "";
}

std::string_view Name(adCallbackType t) {
  // A negative value turns into a huge size_t, so the single comparison below rejects both ends of
  // the range.
  auto i = static_cast<size_t>(t);
  return i < kCallbackNames.size() ? kCallbackNames[i] : "";
}

adCallbackType ParseCallbackType(std::string_view name) {
  // The match is exact and case-sensitive: "close" gives the event, "Close" falls through to the
  // throw.
  for (size_t i = 0; i < kCallbackNames.size(); ++i)
    if (kCallbackNames[i] == name) return static_cast<adCallbackType>(i);
  throw std::invalid_argument("not an ad event: '" + std::string(name) + "'");
}

}  // namespace ADConstants
