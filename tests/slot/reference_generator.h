#pragma once
// The straightforward board generator, kept as the reference the game's fast
// generator is compared with (tests/slot/distribution_test.cpp): every step
// written as the design states it, on position lists, with a fresh Draw-A or
// Draw-B over freshly computed weights and a uniform index into a list for
// every pick. It draws through Utils::RandomRange.
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "core/board_pos.h"
#include "features/carring_info.h"
#include "core/playing_model.h"
#include "slot/config_mgr_for_game_loader_extent.h"
#include "slot/slot_board.h"
#include "slot/slot_tables.h"
#include "slot/result_generator.h"

class ReferenceGenerator {
 public:
  using Features = ResultGenerator::Features;

  explicit ReferenceGenerator(const SlotTables& tables, Features* features = nullptr);

  void SetFeatures(Features* features) { mFeatures = features; }

  // Read by the weight rules.
  PlayingModelType PlayingModel = PlayingModelType::Base;
  bool Skill_1_activated = false;  // more-egg skill: eggs weigh with the epic set

  // Generates the next board (every cell replaced). Throws ContentError on
  // bad content (missing reward row for a drawn run, no Wild count row, a
  // Draw-B without positive weight). A filler pass that can place nothing is
  // ended by filling the remaining cells with type 1010 (and a log line).
  void CalcResult();
  // Sets every cell to empty.
  void ClearResult();
  // A random symbol for a spinning reel: uniform over the Free pool in Free,
  // the Base pool in Base, the Epic pool otherwise (a None symbol when the
  // pool is empty).
  SymbolInfo CalcResultSymbolDuringRolling(PlayingModelType model) const;
  // Number of cells of the current board holding `type`.
  int GetSymbolAmountByType(int type) const { return mBoard.CountType(type); }
  static constexpr bool IsCommonSymbol(int type) { return Symbol::IsCommonSymbol(type); }

  // The payline patterns the last generation chose, in pick order.
  const std::vector<const LineConf*>& ChosenLines() const { return mChosenThisSpin; }

  const SlotBoard& board() const { return mBoard; }
  SlotBoard& board() { return mBoard; }
  const SlotTables& tables() const { return mTables; }
  // Times the filler guard has had to end a generation.
  int64_t GuardFills() const { return mGuardFills; }

  // ---- draws and weight rules (public for tests and tools) ----
  // Draw-A: over the items with w > 0 (list order), r uniform in 0..sum, the
  // first whose running total exceeds r, the last kept when r == sum; the
  // first item of the whole list when none is positive; nullptr for an empty
  // list.
  static const WeightItem* GetOneByWeight(std::span<const WeightItem> list);
  // Draw-A over plain weights: the index chosen, -1 for an empty list.
  static int DrawA(std::span<const int> weights);
  // Distinct picks by repeated Draw-A without replacement; appends the
  // chosen items' `order` to `out` (cleared first). `list` is consumed.
  static void GetSeveralByWeight(int num, std::vector<WeightItem>& list, std::vector<int>& out);
  // The weight of a row under the current play model (Free -> free set,
  // BonusGame -> epic set, else base set), by the standard factor lookup.
  int CalcWeightByPlayingModel(int reference, int weight, const FactorList& weight_factor, int weight_epic,
                               const FactorList& weight_factor_epic, int weight_free,
                               const FactorList& weight_factor_free, float coefficient = 1) const;
  template <class Row>
  int CalcWeightByPlayingModel(int reference, const Row& r) const {
    return CalcWeightByPlayingModel(reference, r.weight, r.weight_factor, r.weight_epic, r.weight_factor_epic,
                                    r.weight_free, r.weight_factor_free);
  }
  // The standard factor lookup with coefficient 1.
  static float GetFactor(int num, const FactorList& list);
  // The factor of a common weight row: every qualifying pair, from the last
  // to the first, overwrites it (so the lowest-index qualifying pair wins).
  static float GetCommonFactor(int num, const FactorList& list);
  // A "symbol_count" row of `type` by Draw-A, or nullptr when there is none.
  const SymbolCountConf* CalcSymbolCount(int type);
  // The count row of the spin's bonus type, or nullptr.
  const SymbolCountConf* CalcBonusTypeAndCount();
  // Number of winning lines by Draw-B over the "line_count" rows of `type`.
  int GetLineCount(int type = LineCountConf::Payline);
  // Uniform pick that removes the position from the list.
  static BoardPos PopPos(std::vector<BoardPos>& list);
  // The cells of `line` that are in the free list and still empty, column
  // order, appended to `out` (cleared first).
  void GetPosByLine(const LineConf& line, std::vector<BoardPos>& out) const;

  // The saved "TotalSpinNum" (0 without a save store).
  static int ReadTotalSpinNum();

 private:
  void PlaceEgg(int x, int y, const SymbolCountConf* eggRow);
  void RemoveFree(BoardPos p);
  static void RemoveFrom(std::vector<BoardPos>& list, BoardPos p);
  bool TypeOnBoard(int type) const {
    if (type >= 0 && type < kTypeFlags) return mOnBoard[type] != 0;
    return std::find(mPresentTypes.begin(), mPresentTypes.end(), type) != mPresentTypes.end();
  }
  bool FillerPass(std::vector<BoardPos>& target, bool targetIsRest);

  // Weights of one list of rows for one play model, valid while the
  // reference stays between the thresholds that bound it (the factor lists
  // give the same factors anywhere in [lo, hi)).
  struct WeightCache {
    int key = -1;
    double lo = 0;
    double hi = 0;
    std::vector<int> w;
  };
  int ModelKey() const { return static_cast<int>(PlayingModel) * 2 + (Skill_1_activated ? 1 : 0); }
  bool Valid(const WeightCache& c) const { return c.key == ModelKey() && mRef >= c.lo && mRef < c.hi; }
  void Open(WeightCache& c) const;
  void Bound(WeightCache& c, const FactorList& list) const;
  template <class Row>
  int ModelWeight(const Row& r, WeightCache& c) const {
    switch (PlayingModel) {
      case PlayingModelType::Free:
        Bound(c, r.weight_factor_free);
        return EffectiveWeight(r.weight_free, GetFactor(mRef, r.weight_factor_free));
      case PlayingModelType::BonusGame:
        Bound(c, r.weight_factor_epic);
        return EffectiveWeight(r.weight_epic, GetFactor(mRef, r.weight_factor_epic));
      default:
        Bound(c, r.weight_factor);
        return EffectiveWeight(r.weight, GetFactor(mRef, r.weight_factor));
    }
  }
  const std::vector<int>& CountWeights(int type, std::span<const SymbolCountConf* const> rows);
  const std::vector<int>& BonusWeights();
  const std::vector<int>& LineCountWeights();
  const std::vector<int>& CommonWeights();
  const std::vector<int>& FillerWeights(size_t group);

  const SlotTables& mTables;
  Features* mFeatures = nullptr;
  std::vector<std::pair<int, WeightCache>> mCountCaches;
  WeightCache mBonusCache, mLineCountCache, mCommonCache;
  std::vector<WeightCache> mFillerCaches;
  SlotBoard mBoard;
  int mRef = 0;  // "TotalSpinNum" of the running generation
  bool mInGeneration = false;
  int64_t mGuardFills = 0;

  // reused work buffers
  std::vector<WeightItem> mWeights;
  std::vector<int> mIntWeights;
  std::vector<int> mPicks;
  std::vector<const LineConf*> mLinePool;
  std::vector<const LineConf*> mChosen;
  std::vector<const LineConf*> mChosenThisSpin;
  std::vector<const SymbolCountConf*> mLineSymbols;
  std::vector<BoardPos> mFree;
  uint32_t mFreeMask = 0;
  std::vector<BoardPos> mCol0, mCol1, mRest;
  std::vector<BoardPos> mLinePos;
  std::vector<float> mRates;
  std::vector<size_t> mPassGroups;
  std::vector<int> mPresentTypes;  // types on the board, for the filler passes
  std::vector<uint8_t> mOnBoard;   // by type below kTypeFlags: 1 when on the board
  static constexpr int kTypeFlags = 4096;
  void MarkType(int type) {
    if (TypeOnBoard(type)) return;
    mPresentTypes.push_back(type);
    if (type >= 0 && type < kTypeFlags) mOnBoard[type] = 1;
  }
};
