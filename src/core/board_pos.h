#pragma once
// A cell of the 5 x 5 board (column x, row y, each 0..4). The reel board and
// the bingo billboard share the numbering; (2, 2) is the centre.
#include "core/json_record.h"

struct BoardPos {
  int x = 0;
  int y = 0;
  constexpr bool operator==(const BoardPos&) const = default;
  constexpr bool IsCentre() const { return x == 2 && y == 2; }
};
EGGLINE_RECORD(BoardPos, x, y)
