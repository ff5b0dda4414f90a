#pragma once
// Saved keys of the item store, the player and the reward dialogs (the spin
// count, the level and the bet are also read by the features, slot, cash-out
// and tutorial).
// Every folder declares the keys it owns in its own save_keys.h; a key read
// by several folders lives in the lowest of them. Each text is declared once
// (the "save_keys" test checks it).

namespace SaveKeys {
inline constexpr const char* TotalSpinNum = "TotalSpinNum";
inline constexpr const char* Level = "Level";
inline constexpr const char* LastBet = "LastBet";
inline constexpr const char* UserId = "UserId";
inline constexpr const char* TreasureRewardTimes = "TreasureRewardTimes";
inline constexpr const char* ADPrefix = "AD";  // + ad type
inline constexpr const char* BankProgress = "BankProgress";
}  // namespace SaveKeys

namespace DirectKeys {
inline constexpr const char* ItemPrefix = "item:";  // + item type
inline constexpr const char* reportGameMoneyRange = "reportGameMoneyRange";
}  // namespace DirectKeys
