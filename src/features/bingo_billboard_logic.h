#pragma once
// The bingo billboard's data and rules, without presentation: a 5 x 5 board
// of cells that collect egg prizes (the centre (2, 2) is a free cell that
// never holds one), the per-spin choice of where eggs may land so that bingos
// come at a controlled pace (target lines, bans, forced fill every few
// spins), the split-egg copies, the line check and the payout totals, and the
// saving of all of it through SaveSystem. The billboard component owns one;
// the simulator drives one per world directly.
#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "core/board_pos.h"
#include "core/config_mgr.h"
#include "economy/item_records.h"
#include "features/carring_info.h"

class ItemPresenter;

// Table "bingo_line": one bingo line, its five cells as [x, y] pairs.
struct BingoLineConf {
  std::string id;
  std::array<int, 2> pos_1{};
  std::array<int, 2> pos_2{};
  std::array<int, 2> pos_3{};  // middle cell
  std::array<int, 2> pos_4{};
  std::array<int, 2> pos_5{};  // end cell
  std::vector<std::vector<int>> weight;  // [total spins threshold, weight]

  BoardPos Pos(int i) const;  // i = 0..4
  bool Contains(BoardPos p) const;
  bool CrossesCentre() const { return Contains(BoardPos{2, 2}); }
};
EGGLINE_RECORD(BingoLineConf, id, pos_1, pos_2, pos_3, pos_4, pos_5, weight)
using BingoLineTable = KeyedTable<BingoLineConf>;

// Table "bing_line_count": how many target lines a forced bingo completes.
struct BingoLineCountConf {
  std::string id;
  int count = 0;
  int weight = 0;
  std::vector<std::vector<int>> weight_factor;  // [total spins threshold, factor]
};
EGGLINE_RECORD(BingoLineCountConf, id, count, weight, weight_factor)
using BingoLineCountTable = KeyedTable<BingoLineCountConf>;

// Saved cell of "BingoBillboardResult".
struct SaveClass {
  int X = 0;
  int Y = 0;
  std::vector<CarringInfo> infos;
};
EGGLINE_RECORD(SaveClass, X, Y, infos)

// One prize copy made by the split-egg skill: `info` goes from `from` to `to`.
struct SplitCopy {
  BoardPos from;
  BoardPos to;
  CarringInfo info;
};

// What a landing did besides adding the prize.
struct InsertResult {
  std::array<SplitCopy, 4> copies{};  // up, down, left, right order, skipped ones left out
  int copyCount = 0;
  bool split = false;        // the split skill spent a charge on this egg
  bool skillEnded = false;   // ... and that was its last charge
};

// The result of a line check.
struct BingoCheckResult {
  std::vector<const BingoLineConf*> hitLines;  // complete lines, table order
  std::vector<BoardPos> almost;                // cells one egg short of a line
  bool isHitBingoAndBonus = false;             // a complete line crosses the centre
  bool HasBingo() const { return !hitLines.empty(); }
};

// Money, gold and gift totals of a payout.
struct BingoPayout {
  float money = 0;
  float gold = 0;
  float gift = 0;
  bool IsEmpty() const { return money <= 0 && gold <= 0 && gift <= 0; }
};

// The target lines as a list of lines (they point into the line table, or
// into the lines loaded from the saved state).
class BingoLineList {
 public:
  explicit BingoLineList(const std::vector<const BingoLineConf*>& lines) : mLines(&lines) {}
  struct iterator {
    std::vector<const BingoLineConf*>::const_iterator it;
    const BingoLineConf& operator*() const { return **it; }
    const BingoLineConf* operator->() const { return *it; }
    iterator& operator++() {
      ++it;
      return *this;
    }
    bool operator==(const iterator&) const = default;
  };
  iterator begin() const { return {mLines->begin()}; }
  iterator end() const { return {mLines->end()}; }
  size_t size() const { return mLines->size(); }
  bool empty() const { return mLines->empty(); }
  const BingoLineConf& operator[](size_t i) const { return *(*mLines)[i]; }

 private:
  const std::vector<const BingoLineConf*>* mLines;
};

class BingoBillboardLogic {
 public:
  static constexpr int kSize = 5;
  using Cell = std::vector<CarringInfo>;  // at most one entry per type, sorted by type

  // Reads "bingo_line", "bing_line_count" and the constant "bingo_time"
  // (ContentError when missing) and loads the saved state.
  void Init();
  // Loads the saved board, target lines and ban list. A damaged saved text
  // reads as empty and is logged.
  void Load();

  // ---- cells ----
  // Adds the prize to the cell's entry of the same type (creating it), keeps
  // the entries sorted by type. The centre never takes a prize.
  void AddCarring(int x, int y, const CarringInfo& info);
  bool hasData(int x, int y) const { return !mCells[x][y].empty(); }
  const Cell& GetData(int x, int y) const { return mCells[x][y]; }
  void ClearData(int x, int y) {
    mCells[x][y].clear();
    mFilled &= ~(1u << (x * kSize + y));
  }
  static bool OnBoard(int x, int y) { return x >= 0 && x < kSize && y >= 0 && y < kSize; }

  // Landing of an egg's prize: adds it and, while the split skill has
  // charges, lists the copies for the neighbours (not applied here: the
  // caller adds each copy with AddCarring when its flight arrives, or at once
  // with ApplySplitCopies) and spends one charge.
  InsertResult InsertData(int x, int y, const CarringInfo& info);
  void ApplySplitCopies(const InsertResult& r);

  int SkillSpiltRemainTime = 0;
  bool IsSKillSpiltActivating() const { return SkillSpiltRemainTime > 0; }

  // ---- per-spin placement ----
  // Once per spin, before the board is generated: advances the spin-step
  // cycle, draws target lines and bans when there are none, chooses the
  // cells for this spin's ordinary eggs and, on the forcing spin, the fill.
  // `totalSpinNum` is the spin count the line weights are looked up against;
  // the one-argument form reads the saved "TotalSpinNum".
  void CalcAvaiblePos(int eggCout);
  void CalcAvaiblePos(int eggCout, int totalSpinNum);
  // The spin-step cycle ("BingoCurSpinStep" of "BingoMaxSpinStep"), kept
  // here and loaded with the rest of the saved state; INT_MIN as the length
  // means none drawn yet.
  int CurSpinStep() const { return mCurSpinStep; }
  int MaxSpinStep() const { return mMaxSpinStep; }
  void SetCurSpinStep(int step);

  // Saving. By default every change is saved at once through SaveSystem (the
  // game). A batch player (the simulator) turns that off and calls SaveAll
  // where the game's state would be committed: the rules are the same, only
  // the writes of the per-spin and per-bingo keys wait.
  void SetSaveEachChange(bool each) { mSaveEachChange = each; }
  void SaveAll() const;
  // The fill list, or nullptr when it is empty (may hold the centre, which
  // the board generation skips).
  const std::vector<BoardPos>* GetFillPos() const { return mFillList.empty() ? nullptr : &mFillList; }
  // The cells chosen for this spin's ordinary eggs.
  const std::vector<BoardPos>& GetAvaiblePos() const { return mAvailbleList; }
  std::vector<BoardPos>& GetAvaiblePosMutable() { return mAvailbleList; }

  int GetNextBingoSpinCount() const;
  void GenerateBingline();
  void GenerateBingline(int totalSpinNum);
  void SetBanPosByBingline();
  void CalcAvaiblePos_UnBingoActivate(int n);
  void CalcAvaiblePos_UnBingoActivate(int n, int totalSpinNum);
  void CalcAvaiblePos_BingoActivate();

  BingoLineList TargetLines() const { return BingoLineList(mTargetBingline); }
  const std::vector<BoardPos>& BanList() const { return mBanList; }
  std::array<int, 2> SpinCountRange() const { return mBingoNeedSpinCountRange; }

  // ---- check and payout ----
  // Complete lines (the centre counts as filled), almost-complete cells and
  // whether a complete line crosses the centre; also kept as mBingoHitList.
  const BingoCheckResult& CheckBingo();
  const BingoCheckResult& LastCheck() const { return mCheck; }
  // Sum of the money, gold and gift entries of every non-centre cell of every
  // hit line (a cell on two lines pays twice); other types pay nothing.
  BingoPayout CalcPayout(const std::vector<const BingoLineConf*>& hitLines) const;
  // Clean-up after a payout: empties the cells, the target, ban, fill and
  // available lists and saves the board, target lines and bans. The spin-step
  // cycle is left alone.
  void ClearAfterBingo();

  // ---- saving ----
  void SaveData() const;
  void SaveTargetBingoList() const;
  void SaveBanList() const;

  const BingoLineTable& Lines() const { return *mLines; }
  const std::array<std::array<Cell, kSize>, kSize>& Cells() const { return mCells; }

 private:
  bool OnBanList(BoardPos p) const;
  bool OnAvailable(BoardPos p) const;

  std::array<std::array<Cell, kSize>, kSize> mCells{};
  std::vector<BoardPos> mBanList;
  uint32_t mBanMask = 0;  // the cells of mBanList (bit x * 5 + y; every ban lies on the board)
  void AddBan(BoardPos p);
  std::vector<BoardPos> mFillList;
  std::vector<BoardPos> mAvailbleList;
  // The target lines: table rows, or lines of the saved state (mLoadedTargets).
  std::vector<const BingoLineConf*> mTargetBingline;
  std::vector<int> mTargetIndex;  // table index of each target line, -1 for a saved line not in the table
  std::vector<BingoLineConf> mLoadedTargets;
  std::vector<std::string> mLoadedTexts;
  std::vector<BoardPos> mPendingBans;  // reused by SetBanPosByBingline
  // The draw weights of GenerateBingline, valid while the spin count stays
  // in [mWeightsLo, mWeightsHi) (the factor thresholds around it).
  std::vector<int> mCountWeights, mLineWeights;
  double mWeightsLo = 1, mWeightsHi = 0;
  std::array<int, 2> mBingoNeedSpinCountRange{6, 8};
  BingoCheckResult mCheck;
  std::vector<int> mWeights;          // reused by the draws
  const BingoLineTable* mLines = nullptr;
  const BingoLineCountTable* mLineCounts = nullptr;
  // Built at Init: the cells (x * 5 + y) of each table line in position
  // order, and each line's saved text.
  std::vector<std::array<int, 5>> mLineCells;
  // The same as cell masks (bit x * 5 + y); a line whose five cells are not
  // distinct is checked cell by cell instead (mLineDistinct false).
  std::vector<uint32_t> mLineMask;
  std::vector<uint8_t> mLineDistinct;
  bool mAllLinesDistinct = false;
  // Per cell, the lines through it (bit = table index; built when there
  // are at most 32 lines).
  std::array<uint32_t, kSize * kSize> mLinesThrough{};
  bool mLinesThroughKnown = false;  // mLinesThrough is built (at most 32 lines)
  bool mIncrementalHold = false;
  uint32_t mFilled = 0;  // cells holding prizes
  uint32_t mCheckedFilled = 0;  // mFilled at the last check (mCheck)
  bool mCheckValid = false;
  int mCurSpinStep = 0;
  int mMaxSpinStep = INT_MIN;
  bool mSaveEachChange = true;
  void SaveSpinSteps() const;
  std::vector<std::string> mLineTexts;
  std::vector<const std::string*> mTargetTexts;  // saved text of each target line
};

// Pure payout helpers, usable by the simulator.
namespace BingoPayoutRules {
// Totals of the prizes of `hitLines` read from `cells` (indexed [x][y]).
BingoPayout Totals(const std::vector<const BingoLineConf*>& hitLines,
                   const std::array<std::array<BingoBillboardLogic::Cell, 5>, 5>& cells);
// The reward list of a bingo: GOLD 0, MONEY total, GOLD total, then one gift
// per started unit of the gift total drawn from "gift_reward_id" (merged by
// item type). Empty when every total is <= 0 (no dialog, nothing credited).
std::vector<Item> BuildRewardList(const BingoPayout& payout, const ItemPresenter& bag);
// The same into `list` (replacing what it holds), for a caller that keeps one list.
void BuildRewardList(const BingoPayout& payout, const ItemPresenter& bag, std::vector<Item>& list);
// Credits every item of the list once.
void Credit(const std::vector<Item>& list, ItemPresenter& bag);
// Angle of the line effect from the middle and the end cell.
float CalcLineEffAngle(BoardPos middle, BoardPos end);
}  // namespace BingoPayoutRules
