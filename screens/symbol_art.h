#pragma once
// The procedural art of the board: a tile sprite per symbol type (a
// coloured, rounded tile with an emblem), the egg prize badges of the four
// jackpot kinds, and the background. Sprite ids are "eggline/...".
#include <array>
#include <string>

#include "engine/math.h"
#include "slot/symbol_displayer.h"

namespace screens {

void RegisterSymbolArt();
// Sprite id of a symbol type's tile.
std::string SymbolSprite(int type);
// Template path of a symbol type's animation.
std::string SymbolAniPath(int type);
SymbolIconMap SymbolIcons();
SymbolAniMap SymbolAnis();
// Badges for Grand, Major, Minor, Mini.
std::array<std::string, 4> JackpotBadges();
// Every symbol type the board can show.
const std::array<int, 16>& AllSymbolTypes();

inline constexpr const char* kBackgroundSprite = "eggline/bg";
inline constexpr const char* kBoardSprite = "eggline/board";
inline constexpr const char* kCellSprite = "eggline/cell";

}  // namespace screens
