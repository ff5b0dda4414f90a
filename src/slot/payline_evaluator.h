#pragma once
// Payline settlement of a generated board: every pattern of the "line" table
// is evaluated in table order (not only the patterns the board was built
// with), the line wins are totalled with the free-spin centre multiplier, and
// the scatter count gives the number of free spins.
//
// Run rule: the line type starts as the first cell's type; a following cell
// of that type or a Wild continues the run; another type either becomes the
// line type (while the line type is still Wild) or ends the run. A line of
// five Wilds pays nothing. The paying row is the reward row of the first
// cell of the line type for the run length; the paying run is the cells from
// column 0 while each is a Wild or of that type.
//
// Plain logic shared by the slot controller and the simulator; the result
// list is reused, so an evaluation does not allocate once warm.
#include <nlohmann/json.hpp>
#include <span>
#include <vector>

#include "core/config_mgr.h"
#include "slot/slot_board.h"
#include "slot/slot_tables.h"

class PaylineEvaluator {
 public:
  // ContentError when a pattern names a row outside 0..4.
  explicit PaylineEvaluator(const SlotTables& tables);

  // Evaluates every pattern; the paying lines point into `board`.
  const std::vector<PaylineInfo>& CalcPaylineResult(const SlotBoard& board);
  const std::vector<PaylineInfo>& GetPayLineInfo() const { return mPaylineResultList; }
  // The same evaluation written out step by step on the symbol types; used
  // for boards whose count rows name another type than their cell, and to
  // check the byte-board evaluation against.
  const std::vector<PaylineInfo>& CalcPaylineResultStepByStep(const SlotBoard& board) {
    mPaylineResultList.clear();
    Generic(board);
    return mPaylineResultList;
  }

  // Sum over the paying lines whose reward row pays gold of
  // bet / lineCount * rate * b, with b = 2 during a free-spin sequence when
  // the paying run contains the centre cell, else 1 (float arithmetic).
  static float CalcWinTotal(std::span<const PaylineInfo> lines, float bet, int lineCount, bool isFreeSpin);
  // The same over the last evaluation and every pattern of the table.
  float CalcWinTotal(float bet, bool isFreeSpin) const {
    return CalcWinTotal(mPaylineResultList, bet, static_cast<int>(mTables.Lines().size()), isFreeSpin);
  }

  // Number of Scatter cells on the board.
  static int CountScatters(const SlotBoard& board);
  // CountScatters of the board CalcPaylineResult last evaluated (counted
  // while its cells are read anyway); valid until that board changes.
  int LastScatters() const { return mScatters; }
  // Free spins for `count` scatters from [[scatters, spins], ...]: the pairs
  // are examined from the last to the first, the first with scatters <= count
  // gives the spins; none qualifying gives the first pair's spins.
  // ContentError (const_value "free_spin") when the value is not such a list.
  static int GetFreeCount(const nlohmann::json& pairs, int count);
  // The same with the "const_value" row "free_spin".
  static int GetFreeCount(ConfigMgr& config, int count);

 private:
  // The run rule on a byte board: every type with reward rows has a code
  // 1..254, the Wild is 0 and every other type 255 (it can neither pay nor
  // continue a run of a paying type). The line type is the first code that is
  // not the Wild, the run the leading cells of that code or the Wild.
  static constexpr uint8_t kWildCode = 0;
  static constexpr uint8_t kOtherCode = 255;
  void Generic(const SlotBoard& board);
  void Add(const SlotBoard& board, size_t line, int run, const SymbolRewardConf* reward);

  const SlotTables& mTables;
  std::vector<std::array<uint8_t, GameConst::ColCount>> mLineCells;  // board index per column
  std::vector<PaylineInfo> mPaylineResultList;
  int mScatters = 0;
  std::array<uint8_t, 4096> mCode{};                                  // type -> code
  std::vector<std::array<const SymbolRewardConf*, 6>> mRewardByCode;  // code -> run -> paying row
  bool mFast = true;  // false when a paying type lies beyond the code table
  // Line sets (bit li: pattern li), used when there are at most 64 patterns.
  bool mBits = false;
  // Per column x and set r of its rows (bit y): the patterns whose column-x
  // cell is one of those rows.
  std::array<std::array<uint64_t, 32>, GameConst::ColCount> mRowSetLines{};
  void ByLineSets(const SlotBoard& board, const std::array<uint8_t, GameConst::CellCount>& code);
  // The run rule of one pattern on the byte board: its run length, 0 when
  // it cannot pay; *reward the paying row.
  int RunOf(size_t li, const std::array<uint8_t, GameConst::CellCount>& code, const SymbolRewardConf** reward) const;
  int mMinPayRun = 1;  // the shortest run any reward row pays
};
