#pragma once
// Saved keys of the board features: the bingo billboard, experience and
// skills.
// Every folder declares the keys it owns in its own save_keys.h; a key read
// by several folders lives in the lowest of them. Each text is declared once
// (the "save_keys" test checks it).

namespace SaveKeys {
inline constexpr const char* experience = "experience";
// The level whose big-level reward is owed (0: none): set with the level-up,
// cleared with the payment or the forfeit, so a kill in between owes it still.
inline constexpr const char* BigLevelDue = "BigLevelDue";
inline constexpr const char* SkillXPTime = "SkillXPTime";
inline constexpr const char* BingoBillboardResult = "BingoBillboardResult";
inline constexpr const char* BingoTargetBingoList = "BingoTargetBingoList";
inline constexpr const char* BingoBanBingoList = "BingoBanBingoList";
inline constexpr const char* BingoCurSpinStep = "BingoCurSpinStep";
inline constexpr const char* BingoMaxSpinStep = "BingoMaxSpinStep";
}  // namespace SaveKeys

namespace BingoSaveKeys {
// Set in the frame the bonus game of an unpaid bingo is credited; cleared in
// the frame the bingo itself is credited.
inline constexpr const char* BingoBonusPaid = "BingoBonusPaid";
}  // namespace BingoSaveKeys
