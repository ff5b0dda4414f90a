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
  // Free spins for `count` scatters from [[scatters, spins], ...]: the pairs
  // are examined from the last to the first, the first with scatters <= count
  // gives the spins; none qualifying gives the first pair's spins.
  // ContentError (const_value "free_spin") when the value is not such a list.
  static int GetFreeCount(const nlohmann::json& pairs, int count);
  // The same with the "const_value" row "free_spin".
  static int GetFreeCount(ConfigMgr& config, int count);

 private:
  const SlotTables& mTables;
  std::vector<std::array<uint8_t, GameConst::ColCount>> mLineCells;  // board index per column
  std::vector<PaylineInfo> mPaylineResultList;
};
