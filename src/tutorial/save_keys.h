#pragma once
// Saved keys of the tutorial.
// Every folder declares the keys it owns in its own save_keys.h; a key read
// by several folders lives in the lowest of them. Each text is declared once
// (the "save_keys" test checks it).

namespace SaveKeys {
inline constexpr const char* GuideStep = "GuideStep";
inline constexpr const char* HasDoneTotalStep = "HasDoneTotalStep";
}  // namespace SaveKeys
