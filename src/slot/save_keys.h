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
// A spin's line win from its evaluation until its credit (0: none), so a kill
// in between (the 1.2 s before the payout, a big-win dialog) pays it, x1, at
// the next start.
inline constexpr const char* OwedLineWin = "OwedLineWin";
inline constexpr const char* LastWinMoney = "LastWinMoney";
inline constexpr const char* MoneyProcessValue = "MoneyProcessValue";
}  // namespace SaveKeys
