#pragma once
// The strip of one board cell (X, Y). Its update function asks the slot
// controller for content with the strip's own cell on the result wrap
// (counter 0) and with (-1, -1) on every other wrap (a random rolling symbol).
#include <functional>

#include "slot/reel.h"

class MainReel : public Reel {
 public:
  int X = 0;
  int Y = 0;

  // The controller's content function: (x, y, symbol); (-1, -1) = rolling symbol.
  using CellUpdateFunc = std::function<void(int x, int y, Symbol* symbol)>;
  void SetCellUpdateFunc(CellUpdateFunc func);

  void SetSymbolInfoUpdateFunc(SymbolUpdateFunc func) override;
  // Shows cell (X, Y) on the strip's first symbol.
  void BoundResult(const SlotBoard& board) override;
  // The first symbol that shows a board cell.
  Symbol* GetSymbol(int tag = 0) override;

  // Rolls with the controller's content function.
  void DoCellRoll(float delayTime, CellUpdateFunc update, RollEndFunc rollEndFunc, float rollSpeed, int heightCount);
};
