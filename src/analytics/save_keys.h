#pragma once
// Saved keys of the first-time report flags.
// Every folder declares the keys it owns in its own save_keys.h; a key read
// by several folders lives in the lowest of them. Each text is declared once
// (the "save_keys" test checks it).

namespace SaveKeys {
inline constexpr const char* firstStartupApp = "firstStartupApp";
inline constexpr const char* firstEnterHomePage = "firstEnterHomePage";
}  // namespace SaveKeys
