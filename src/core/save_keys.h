#pragma once
// Saved keys core itself reads, and keys of the stored profile that no code
// reads at present (kept so their texts stay taken).
// Every folder declares the keys it owns in its own save_keys.h; a key read
// by several folders lives in the lowest of them. Each text is declared once
// (the "save_keys" test checks it).

namespace SaveKeys {
inline constexpr const char* shake_setting = "shake_setting";
}  // namespace SaveKeys

namespace Constants::SaveKey {
inline constexpr const char* KEY_ADDRESS_INFO = "userAddressInfo";
inline constexpr const char* KEY_DRAW_GAME_AMOUNT = "drawGameAmount";
inline constexpr const char* KEY_FIRST_PLAY_DRAW_GAME = "firstPlayDrawGame";
inline constexpr const char* KEY_ALREADY_GET_NEWCOMER_REWARD = "alreadyGetNewcomerReward";
inline constexpr const char* KEY_FIRST_USE_SAVING_POT = "firstUseSavingPot";
inline constexpr const char* KEY_VIBRATION = "Vibration";
inline constexpr const char* KEY_RESIDUE_FREE_SPIN = "freeSpinCount";
inline constexpr const char* KEY_RECORD = "recordKey";
inline constexpr const char* KEY_ACCOUNT = "userAccount";
inline constexpr const char* KEY_FREE_AD_COUNT = "freeRewardCountFor";
inline constexpr const char* KEY_NO_AD = "testModelNoAd";
}  // namespace Constants::SaveKey
