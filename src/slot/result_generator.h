#pragma once
// Board generation: composes the whole 5 x 5 board of the next spin as a
// designed result. It decides how many winning lines there are and which
// common symbols win on them, places the eggs the bingo billboard allows and
// the symbols of the spin's bonus type, writes the winning symbols along
// randomly chosen payline patterns and fills every other cell with filler
// symbols that do not repeat a type already on the board.
//
// The one generator the slot controller, the simulator and the benchmarks
// use, built for speed: the weighted draws are prepared once per table load
// (cumulative weights, re-prepared only when the play model or a factor
// threshold crossed by "TotalSpinNum" changes them), positions are 25-bit cell
// masks (a uniform pick is "the k-th set bit"), types on the board are a bit
// set, and no draw is made whose result cannot change the board. Every
// shortcut keeps the probability of every board and every prize exactly that
// of the straightforward procedure (kept in tests/slot/reference_generator.*
// and compared over millions of boards by tests/slot/distribution_test.cpp);
// only the random stream differs. Draws come from the thread's generator
// (Utils::Rng), fetched once per generation.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/board_pos.h"
#include "core/playing_model.h"
#include "core/random.h"
#include "features/carring_info.h"
#include "slot/config_mgr_for_game_loader_extent.h"
#include "slot/slot_board.h"
#include "slot/slot_tables.h"

class ResultGenerator {
 public:
  // What generation asks of the board features: the bingo billboard's egg
  // positions and the prize draw.
  class Features {
   public:
    virtual ~Features() = default;
    // Tells the billboard this spin's egg count (0 without an egg row) and
    // the spin count the generation runs against.
    virtual void CalcAvaiblePos(int eggCount, int totalSpinNum) = 0;
    // The billboard's fill positions, or nullptr.
    virtual const std::vector<BoardPos>* GetFillPos() = 0;
    // The billboard's available list; generation takes positions out of it.
    virtual std::vector<BoardPos>& GetAvaiblePos() = 0;
    // A new egg prize under the given play model.
    virtual CarringInfo CalcCarring(PlayingModelType model) = 0;
  };

  // A filler pass that places nothing is drawn again up to this many times
  // in all before the generation guard fills the rest with type 1010.
  static constexpr int kFillerPassAttempts = 8;

  // ContentError when the tables cannot be generated from at all: a negative
  // weight, more than 64 filler symbol types.
  explicit ResultGenerator(const SlotTables& tables, Features* features = nullptr);
  ResultGenerator(const ResultGenerator&) = delete;
  ResultGenerator& operator=(const ResultGenerator&) = delete;

  void SetFeatures(Features* features) { mFeatures = features; }

  // Read by the weight rules.
  PlayingModelType PlayingModel = PlayingModelType::Base;
  bool Skill_1_activated = false;  // more-egg skill: eggs weigh with the epic set

  // Generates the next board (every cell replaced) against the saved
  // "TotalSpinNum". Throws ContentError on bad content (missing reward row
  // for a drawn run, no Wild count row, a Draw-B without positive weight, an
  // effective weight outside [0, 2^31)). A filler pass that can place
  // nothing is retried (kFillerPassAttempts); then the remaining cells get
  // type 1010 (and a log line).
  void CalcResult();
  // The same against a given "TotalSpinNum" (the simulator keeps it in a
  // plain counter).
  void CalcResult(int totalSpinNum);
  // Sets every cell to empty.
  void ClearResult();
  // A random symbol for a spinning reel: uniform over the Free pool in Free,
  // the Base pool in Base, the Epic pool otherwise (a None symbol when the
  // pool is empty).
  SymbolInfo CalcResultSymbolDuringRolling(PlayingModelType model) const;
  // Number of cells of the current board holding `type`.
  int GetSymbolAmountByType(int type) const { return mBoard.CountType(type); }
  static constexpr bool IsCommonSymbol(int type) { return Symbol::IsCommonSymbol(type); }

  // The payline patterns the last generation chose, in pick order (the
  // winning line symbols, highest rate first, went onto them in this order).
  const std::vector<const LineConf*>& ChosenLines() const { return mChosenThisSpin; }

  // The cells (bit x * 5 + y) of the last generated board that carry an egg
  // prize; valid until the board is changed by other means.
  uint32_t PrizeMask() const { return mPrizeMask; }
  const SlotBoard& board() const { return mBoard; }
  SlotBoard& board() { return mBoard; }
  const SlotTables& tables() const { return mTables; }
  // Times the filler guard has had to end a generation.
  int64_t GuardFills() const { return mGuardFills; }

  // ---- the design's draw operations (tests and tools; not the hot path) ----
  // Draw-A: over the items with w > 0 (list order), r uniform in 0..sum, the
  // first whose running total exceeds r, the last kept when r == sum; the
  // first item of the whole list when none is positive; nullptr for an empty
  // list.
  static const WeightItem* GetOneByWeight(std::span<const WeightItem> list);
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

  // The saved "TotalSpinNum" (0 without a save store).
  static int ReadTotalSpinNum();

 private:
  // ---- table-level indexes (built once) ----
  // The count rows of one type with what sorting and placing them needs.
  struct CountType {
    int type = 0;
    std::vector<const SymbolCountConf*> rows;
    std::vector<float> rate;                        // rate of the reward row for (type, appear_count)
    std::vector<const SymbolRewardConf*> reward;    // nullptr: no reward row (a content error if drawn for a line)
  };
  int CountTypeIndex(int type) const;  // -1 when the type has no count rows
  int TypeSlot(int type) const;        // filler group of the type (its bit in mPresent), -1 when none

  // ---- prepared draws (per play model / skill state and TotalSpinNum range) ----
  // A prepared weighted draw: r uniform in [0, total), the first index whose
  // cumulative weight exceeds r. Draw-A's extra unit for the last positive
  // item is folded into its cumulative weight, and Draw-B's "r in 1..total,
  // first running total >= r" is the same search shifted by one.
  // Small totals also get a look-up table from r to the index (one load, no
  // search and no unpredictable branch); larger ones search the cumulative
  // weights.
  struct DrawRef {
    uint32_t off = 0;
    uint32_t n = 0;
    uint64_t total = 0;  // 0: Draw-A -> index 0 without a draw; Draw-B -> content error
    int64_t lut = -1;    // offset of the r -> index table, -1 without one
  };
  static constexpr uint64_t kLutMaxTotal = 4096;
  struct Prepared {
    int key = -1;
    double lo = 0;
    double hi = 0;
    std::vector<uint64_t> cum;
    std::vector<uint8_t> lut;
    std::vector<DrawRef> count;    // Draw-A per CountType
    DrawRef bonus;                 // Draw-A over the bonus-type weight rows
    std::vector<int> bonusType;    // CountType index of each bonus row (-1: none)
    bool lineSingle = false;       // the line count in one draw (lineK), else a check per pick
    DrawRef lineK;                 // distribution of the number of chosen patterns
    uint64_t lineTotal = 0;        // Draw-B total of the line-count rows
    std::vector<uint64_t> lineExceed;  // weight of the rows whose count is above j
    std::vector<int64_t> common;   // Draw-A weights of the common rows (>= 0)
    std::vector<DrawRef> filler;   // Draw-B per filler group
    // The same as a pass reads it: r -> the drawn row's record (see
    // FillerRecord) in one load, the total r is drawn below and the group's
    // first flat row; rec is nullptr without a look-up table (the group
    // draws by Pick). Groups with the same records share one table, so the
    // tables stay small enough to stay in the nearest cache.
    struct FillerDraw {
      const uint16_t* rec;
      uint32_t total;
      uint32_t base;
    };
    std::vector<FillerDraw> fillerFast;
    std::vector<uint16_t> fillerRec;
    uint64_t fillerZero = 0;       // groups without positive weight
    uint64_t fillerCanPlace = 0;   // groups with a drawable row whose appear_count > 0
  };
  Prepared& Prepare(int ref);
  void Build(Prepared& p, int ref);
  DrawRef AddDraw(Prepared& p, std::span<const int64_t> weights, bool drawA);
  static uint32_t Pick(const Prepared& p, const DrawRef& d, Utils::Xoshiro256ss& rng);

  // ---- generation steps ----
  void Generate(int ref);
  int DrawLineCount(const Prepared& p, Utils::Xoshiro256ss& rng) const;
  void PlaceEgg(int cell, const SymbolCountConf* row);
  void Put(int cell, const SymbolCountConf* conf, int slot);
  // The free cells of one column list in the random order they are filled.
  struct Region {
    std::array<uint8_t, GameConst::CellCount + 4> order{};
    int pos = 0;   // next cell to fill
    int left = 0;  // cells still to fill
  };
  uint64_t Candidates(bool targetIsRest) const;
  bool FillerPass(const Prepared& p, Region& region, bool targetIsRest, Utils::Xoshiro256ss& rng);
  // The filler cells of the region: position t of its order gets the row
  // mFillConf[t] (written by position while the passes run, and put on the
  // cells once the region is done).
  void PutFilled(const Region& region, int filled);
  // The filler passes over the free cells of column 0, column 1 and the rest.
  void FillRegions(const Prepared& p, uint32_t col0, uint32_t col1, uint32_t rest, Utils::Xoshiro256ss& threadRng);

  const SlotTables& mTables;
  Features* mFeatures = nullptr;
  SlotBoard mBoard;
  int64_t mGuardFills = 0;

  std::vector<CountType> mCountTypes;
  std::vector<std::pair<int, int>> mCountTypeByType;  // (type, index), for types above the direct table
  std::array<int16_t, 4096> mCountTypeDirect{};        // type -> index + 1 (0: none)
  std::vector<std::pair<int, int>> mSlotByType;
  std::array<int16_t, 4096> mSlotDirect{};             // type -> slot + 1 (0: none)
  int mEggType = -1;                                   // CountType index of the egg rows
  std::vector<int> mCommonType;                        // CountType index of each common weight row
  std::vector<std::array<uint8_t, 5>> mLineCells;      // board index per column of each pattern
  uint64_t mAllGroups = 0, mWildGroup = 0, mTenGroup = 0;  // filler group bits
  std::vector<uint32_t> mFillerRowOff;                 // first flat row of each group
  struct FillerRow {
    int type;                     // the type of the row's copy
    int appear;                   // appear_count, at least 0
  };
  std::vector<FillerRow> mFillerRows;                  // flat rows
  std::vector<const SymbolCountConf*> mFillerCopy;     // the copy of each flat row
  // What a pass needs of a drawn row, in 16 bits: its index in its group
  // in bits 0-7 (a group with a look-up table has at most 256 rows; a
  // group drawn by Pick keeps the whole index aside), its
  // appear_count in bits 8-10 when it is at most 3, and bit 15 set when the
  // row needs more than the pass's three stores (more than three cells, or
  // a group of eggs, whose cells get prizes; then bits 8-10 are 0).
  uint16_t FillerRecord(uint32_t group, uint32_t row) const {
    const FillerRow& r = mFillerRows[mFillerRowOff[group] + row];
    const bool special = r.appear > 3 || r.type == Symbol::Egg;
    return static_cast<uint16_t>((row & 0xFFu) | (special ? 0x8000u : static_cast<uint32_t>(r.appear) << 8));
  }
  // The rest of a special row's placement (see FillerRecord): its cells
  // past the third, and the prizes of eggs.
  void FillerSpecial(uint32_t flatRow, const uint8_t* cells, int pos, int n);
  int mWildSlot = 0;
  int mGuardSlot = 0;

  std::vector<Prepared> mPrepared;  // one per play model and skill state

  // per-generation state
  const Prepared* mCur = nullptr;
  uint64_t mPresent = 0;               // filler groups whose type is on the board
  Region mRegion;
  // The filler row's copy by position of the region's order (padded for
  // the three stores past the end).
  std::array<const SymbolCountConf*, GameConst::CellCount + 8> mFillConf{};
  // the board being generated, by cell (one scratch cell at the end)
  std::array<const SymbolCountConf*, GameConst::CellCount + 1> mConf{};
  std::array<CarringInfo, GameConst::CellCount> mPrize{};
  uint32_t mPrizeMask = 0;
  std::vector<uint16_t> mLinePerm;     // pattern indexes; the chosen ones are swapped to the front
  std::vector<const LineConf*> mChosenThisSpin;
  std::vector<int64_t> mCommonLeft;    // Draw-A weights still in the pool
  std::vector<uint8_t> mCommonTaken;
  std::vector<const SymbolCountConf*> mLineSymbols;
  std::vector<float> mRates;
};
