#pragma once
// Saved keys of the platform bridge: audit status, A/B groups, ad counts and
// the SDK's times (also read by the features, the cash-out and the screens).
// Every folder declares the keys it owns in its own save_keys.h; a key read
// by several folders lives in the lowest of them. Each text is declared once
// (the "save_keys" test checks it).

namespace SaveKeys {
inline constexpr const char* isAudit = "isAudit";
inline constexpr const char* AdRewardPlayTimes = "AdRewardPlayTimes";
inline constexpr const char* ABCtrl_IsNewComer = "ABCtrl_IsNewComer";
inline constexpr const char* Abctrl_LastGameEnterInterTime = "Abctrl_LastGameEnterInterTime";
inline constexpr const char* FirstStartUpAppTime = "FirstStartUpAppTime";
}  // namespace SaveKeys

namespace DirectKeys {
inline constexpr const char* AB_GET_REQUEST_ = "AB_GET_REQUEST_";
inline constexpr const char* AB_GET_StartInterAdIdx_ = "AB_GET_StartInterAdIdx_";
inline constexpr const char* defaultAbCtg = "defaultAbCtg";
inline constexpr const char* sdk_game_start_time = "sdk_game_start_time";
inline constexpr const char* sdk_game_pause_time = "sdk_game_pause_time";
}  // namespace DirectKeys
