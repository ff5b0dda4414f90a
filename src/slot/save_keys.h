#pragma once
// Saved keys of the slot module: the bet, the last board and win, first-time
// flags.
// Every folder declares the keys it owns in its own save_keys.h; a key read
// by several folders lives in the lowest of them. Each text is declared once
// (the "save_keys" test checks it).

namespace SaveKeys {
inline constexpr const char* RollingResult = "RollingResult";
inline constexpr const char* IsFirstEnterGame = "IsFirstEnterGame";
inline constexpr const char* EnterBingoTimes = "EnterBingoTimes";
inline constexpr const char* AppScoreIsOpened = "AppScoreIsOpened";
inline constexpr const char* LastWinGold = "LastWinGold";
inline constexpr const char* LastWinMoney = "LastWinMoney";
inline constexpr const char* MoneyProcessValue = "MoneyProcessValue";
}  // namespace SaveKeys
