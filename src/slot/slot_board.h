#pragma once
// One 5 x 5 board of symbols: cells addressed by column x and row y, stored
// column-major (index x * 5 + y, the order every position list uses). A cell
// is empty only while a board is being generated.
#include <array>
#include <cstdint>

#include "core/board_pos.h"
#include "slot/slot_records.h"

class SlotBoard {
 public:
  static constexpr int Index(int x, int y) { return x * GameConst::RowCount + y; }

  bool IsEmpty(int x, int y) const { return !mFilled[Index(x, y)]; }
  // The cell's content; meaningful only when the cell is filled.
  const SymbolInfo& At(int x, int y) const { return mCells[Index(x, y)]; }
  SymbolInfo& At(int x, int y) { return mCells[Index(x, y)]; }
  // The filled cell, or nullptr.
  const SymbolInfo* Find(int x, int y) const { return mFilled[Index(x, y)] ? &mCells[Index(x, y)] : nullptr; }

  void Set(int x, int y, int type, const SymbolCountConf* conf) {
    Mark(Index(x, y), type, conf);
    SymbolInfo& c = mCells[Index(x, y)];
    c.type = type;
    c.x = x;
    c.y = y;
    c.conf = conf;
    c.carring.reset();
    mFilled[Index(x, y)] = true;
  }
  void Set(const SymbolInfo& info) {
    Mark(Index(info.x, info.y), info.type, info.conf);
    mCells[Index(info.x, info.y)] = info;
    mFilled[Index(info.x, info.y)] = true;
  }
  void Clear(int x, int y) {
    mFilled[Index(x, y)] = false;
    mConfOther &= ~(1u << Index(x, y));
    // Field by field: assigning a whole temporary costs several times more
    // here, and ClearAll runs at every generation.
    SymbolInfo& c = mCells[Index(x, y)];
    c.type = Symbol::None;
    c.x = x;
    c.y = y;
    c.conf = nullptr;
    c.carring.reset();
  }
  // Fills every cell at once (a generated board): cell i gets types[i] and
  // confs[i] and no prize. Each cell keeps its own x and y.
  void SetAll(const int* types, const SymbolCountConf* const* confs) {
    uint32_t other = 0;
    for (int i = 0; i < GameConst::CellCount; ++i) {
      SymbolInfo& c = mCells[static_cast<size_t>(i)];
      c.type = types[i];
      c.conf = confs[i];
      c.carring.reset();
      other |= static_cast<uint32_t>(confs[i] && confs[i]->type != types[i]) << i;
    }
    mConfOther = other;
    mFilled.fill(true);
  }
  // The same when every cell takes the type of its row (confs[i] is never
  // null): a generated board.
  void SetAllOfRows(const SymbolCountConf* const* confs) {
    static constexpr std::optional<CarringInfo> kNoPrize;
    for (int i = 0; i < GameConst::CellCount; ++i) {
      SymbolInfo& c = mCells[static_cast<size_t>(i)];
      c.type = confs[i]->type;
      c.conf = confs[i];
      c.carring = kNoPrize;  // a copy, no test of the cell's last prize
    }
    mConfOther = 0;
    mFilled.fill(true);
  }
  void ClearAll() {
    for (int x = 0; x < GameConst::ColCount; ++x)
      for (int y = 0; y < GameConst::RowCount; ++y) Clear(x, y);
  }
  bool IsComplete() const {
    for (bool f : mFilled)
      if (!f) return false;
    return true;
  }
  // Number of filled cells holding `type`.
  int CountType(int type) const {
    int n = 0;
    for (int i = 0; i < GameConst::CellCount; ++i) n += (mFilled[i] && mCells[i].type == type) ? 1 : 0;
    return n;
  }
  const std::array<SymbolInfo, GameConst::CellCount>& cells() const { return mCells; }
  // True when some cell's count row names another type than the cell holds
  // (boards the generator makes never have one).
  bool HasConfOfOtherType() const { return mConfOther != 0; }

 private:
  void Mark(int i, int type, const SymbolCountConf* conf) {
    if (conf && conf->type != type)
      mConfOther |= 1u << i;
    else
      mConfOther &= ~(1u << i);
  }
  uint32_t mConfOther = 0;
  std::array<SymbolInfo, GameConst::CellCount> mCells{};
  std::array<bool, GameConst::CellCount> mFilled{};
};
