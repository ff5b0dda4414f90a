/*
 * Ties a reel strip to one board cell by wrapping the cell's content function in the general
 * symbol callback of Reel.
 */
#include "slot/main_reel.h"

#include "slot/slot_board.h"
#include "slot/symbol.h"

void MainReel::SetCellUpdateFunc(CellUpdateFunc func) {
  // An empty function must not be wrapped, because calling it would throw.
  if (!func) {
    Reel::SetSymbolInfoUpdateFunc(nullptr);
    return;
  }
  Reel::SetSymbolInfoUpdateFunc([this, func](int /*tag*/, int counter, Symbol* symbol) {
    if (counter == 0)
      func(X, Y, symbol);
    else
      func(-1, -1, symbol);
  });
}

void MainReel::SetSymbolInfoUpdateFunc(SymbolUpdateFunc func) { Reel::SetSymbolInfoUpdateFunc(std::move(func)); }

void MainReel::DoCellRoll(float delayTime, CellUpdateFunc update, RollEndFunc rollEndFunc, float rollSpeed,
                          int heightCount) {
  DoRoll(delayTime, nullptr, std::move(rollEndFunc), rollSpeed, heightCount);
  // Set after DoRoll, which is handed a null update function, so that the cell's function is the
  // last one set.
  SetCellUpdateFunc(std::move(update));
}

void MainReel::BoundResult(const SlotBoard& board) {
  if (symbols.empty() || !symbols[0]) return;
  if (const SymbolInfo* cell = board.Find(X, Y)) symbols[0]->BoundSymbolInfo(*cell);
}

Symbol* MainReel::GetSymbol(int /*tag*/) {
  for (Symbol* s : symbols)
    if (s && s->GetData()) return s;
  return nullptr;
}
