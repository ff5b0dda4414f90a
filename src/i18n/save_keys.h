#pragma once
// Saved keys of the language choice.
// Every folder declares the keys it owns in its own save_keys.h; a key read
// by several folders lives in the lowest of them. Each text is declared once
// (the "save_keys" test checks it).

namespace Constants::SaveKey {
inline constexpr const char* KEY_LANGUAGE = "self_custom_language";
}  // namespace Constants::SaveKey

namespace DirectKeys {
inline constexpr const char* self_custom_language = Constants::SaveKey::KEY_LANGUAGE;
}  // namespace DirectKeys
