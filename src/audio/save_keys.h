#pragma once
// Saved keys of the sound switches (also written by the settings dialog).
// Every folder declares the keys it owns in its own save_keys.h; a key read
// by several folders lives in the lowest of them. Each text is declared once
// (the "save_keys" test checks it).

namespace FrameConstants::SaveKey {
inline constexpr const char* KEY_MUSIC_STATUS = "musicStatus";
inline constexpr const char* KEY_SOUND_STATUS = "soundStatus";
}  // namespace FrameConstants::SaveKey
