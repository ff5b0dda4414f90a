#include "features/bingo_billboard_logic.h"

#include <algorithm>
#include <cmath>
#include <bit>
#include <climits>
#include <fmt/format.h>
#include <limits>
#include <stdexcept>

#include "core/save_system.h"
#include "core/utils.h"
#include "economy/const_lookup.h"
#include "economy/item_presenter.h"
#include "economy/save_keys.h"
#include "engine/log.h"
#include "features/save_keys.h"

namespace {

constexpr BoardPos kCentre{2, 2};
// Split directions: up, down, left, right.
constexpr std::array<BoardPos, 4> mOffsetList{{{0, 1}, {0, -1}, {-1, 0}, {1, 0}}};

// Saved-key names as strings, so that the per-spin saves build no key text.
const std::string kCurSpinStepKey = SaveKeys::BingoCurSpinStep;
const std::string kMaxSpinStepKey = SaveKeys::BingoMaxSpinStep;
const std::string kTotalSpinNumKey = SaveKeys::TotalSpinNum;
const std::string kTargetListKey = SaveKeys::BingoTargetBingoList;
const std::string kBanListKey = SaveKeys::BingoBanBingoList;
const std::string kBoardKey = SaveKeys::BingoBillboardResult;

SaveSystem& SaveStore() {
  SaveSystem* s = core::ServiceSlot<SaveSystem>::ptr;
  if (!s) throw std::logic_error("the bingo billboard needs the save store in this world");
  return *s;
}

int TotalSpins() { return SaveStore().LoadInt(kTotalSpinNumKey, 0); }

nlohmann::ordered_json PosJson(BoardPos p) { return nlohmann::ordered_json::array({p.x, p.y}); }

// The saved text of one target line (an element of "BingoTargetBingoList").
std::string LineText(const BingoLineConf& l) {
  nlohmann::ordered_json j = {{"id", l.id}};
  for (int i = 0; i < 5; ++i) j["pos_" + std::to_string(i + 1)] = PosJson(l.Pos(i));
  j["weight"] = l.weight;
  return j.dump();
}

// A JSON array of already serialised elements, as nlohmann writes it.
template <class List, class Text>
std::string JoinArray(const List& list, Text&& text) {
  std::string out = "[";
  for (const auto& e : list) {
    if (out.size() > 1) out += ',';
    out += text(e);
  }
  out += ']';
  return out;
}


bool ValidLine(const BingoLineConf& l) {
  for (int i = 0; i < 5; ++i) {
    BoardPos p = l.Pos(i);
    if (!BingoBillboardLogic::OnBoard(p.x, p.y)) return false;
  }
  return true;
}

template <class T>
bool ParseSaved(const std::string& key, const std::string& text, T& out) {
  try {
    eggline_json::ReadValue(nlohmann::json::parse(text), out);
    return true;
  } catch (const std::exception& e) {
    engine::Log::Error("saved '{}' is damaged, reading it as empty: {}", key, e.what());
    out = T{};
    return false;
  }
}

}  // namespace

// ---------------------------------------------------------------- lines

BoardPos BingoLineConf::Pos(int i) const {
  const std::array<int, 2>* p[5] = {&pos_1, &pos_2, &pos_3, &pos_4, &pos_5};
  return BoardPos{(*p[i])[0], (*p[i])[1]};
}

bool BingoLineConf::Contains(BoardPos p) const {
  for (int i = 0; i < 5; ++i)
    if (Pos(i) == p) return true;
  return false;
}

// ---------------------------------------------------------------- set-up

void BingoBillboardLogic::Init() {
  mLines = ConfigMgr::GetConfig_S<BingoLineTable>("bingo_line");
  if (!mLines) throw ContentError("bingo_line", "", "table loaded with another record type");
  for (const auto& [id, l] : *mLines)
    if (!ValidLine(l)) throw ContentError("bingo_line", id, "a cell lies off the 5 x 5 board");
  mLineCells.clear();
  mLineMask.clear();
  mLineDistinct.clear();
  mLineTexts.clear();
  for (const auto& [id, l] : *mLines) {
    std::array<int, 5> cells{};
    uint32_t mask = 0;
    for (int i = 0; i < 5; ++i) {
      cells[static_cast<size_t>(i)] = l.Pos(i).x * kSize + l.Pos(i).y;
      mask |= 1u << cells[static_cast<size_t>(i)];
    }
    mLineCells.push_back(cells);
    mLineMask.push_back(mask);
    mLineDistinct.push_back(Utils::PopCount32(mask) == 5 ? 1 : 0);
    mLineTexts.push_back(LineText(l));
  }
  mAllLinesDistinct = std::all_of(mLineDistinct.begin(), mLineDistinct.end(), [](uint8_t d) { return d != 0; });
  mLinesThrough.fill(0);
  mLinesThroughKnown = mLineMask.size() <= 32;
  mIncrementalHold = mAllLinesDistinct && mLinesThroughKnown;
  if (mLinesThroughKnown)
    for (size_t li = 0; li < mLineMask.size(); ++li) {
      for (uint32_t m = mLineMask[li]; m; m &= m - 1) mLinesThrough[static_cast<size_t>(std::countr_zero(m))] |= 1u << li;
    }
  mWeightsLo = 1, mWeightsHi = 0;  // the tables may have changed
  mCheckValid = false;
  mLineCounts = ConfigMgr::GetConfig_S<BingoLineCountTable>("bing_line_count");
  if (!mLineCounts) throw ContentError("bing_line_count", "", "table loaded with another record type");

  const std::string& text = ConstLookup::Str("bingo_time");
  try {
    std::vector<int> range;
    eggline_json::ReadValue(nlohmann::json::parse(text), range);
    if (range.size() != 2 || range[0] > range[1] || range[0] < 0) throw std::invalid_argument("need [min, max]");
    mBingoNeedSpinCountRange = {range[0], range[1]};
  } catch (const std::exception& e) {
    throw ContentError("const_value", "bingo_time", "value '" + text + "' is not [min, max]: " + e.what());
  }
  Load();
  SkillSpiltRemainTime = 0;
}

void BingoBillboardLogic::Load() {
  SaveSystem& s = SaveStore();
  for (auto& col : mCells)
    for (auto& c : col) c.clear();
  mFilled = 0;
  mTargetBingline.clear();
  mTargetTexts.clear();
  mBanList.clear();
  mBanMask = 0;
  mFillList.clear();
  mAvailbleList.clear();
  mMaxSpinStep = s.LoadInt(kMaxSpinStepKey, INT_MIN);
  mCurSpinStep = s.LoadInt(kCurSpinStepKey, 0);

  std::string board = s.LoadStr(SaveKeys::BingoBillboardResult, "");
  if (!board.empty()) {
    std::vector<SaveClass> cells;
    ParseSaved(SaveKeys::BingoBillboardResult, board, cells);
    for (const SaveClass& c : cells) {
      if (!OnBoard(c.X, c.Y) || BoardPos{c.X, c.Y}.IsCentre()) {
        engine::Log::Error("saved '{}' holds a cell ({}, {}) that cannot take prizes; skipped",
                           SaveKeys::BingoBillboardResult, c.X, c.Y);
        continue;
      }
      for (const CarringInfo& info : c.infos) AddCarring(c.X, c.Y, info);
    }
  }

  std::string targets = s.LoadStr(SaveKeys::BingoTargetBingoList, "");
  mLoadedTargets.clear();
  mLoadedTexts.clear();
  mTargetIndex.clear();
  if (!targets.empty() && ParseSaved(SaveKeys::BingoTargetBingoList, targets, mLoadedTargets)) {
    if (!std::all_of(mLoadedTargets.begin(), mLoadedTargets.end(), ValidLine)) {
      engine::Log::Error("saved '{}' is damaged (a cell off the board), reading it as empty",
                         SaveKeys::BingoTargetBingoList);
      mLoadedTargets.clear();
    }
    for (const BingoLineConf& l : mLoadedTargets) mLoadedTexts.push_back(LineText(l));
    for (size_t k = 0; k < mLoadedTargets.size(); ++k) {
      mTargetBingline.push_back(&mLoadedTargets[k]);
      mTargetTexts.push_back(&mLoadedTexts[k]);
      int index = -1;
      for (size_t li = 0; li < mLines->rows.size(); ++li)
        if (mLines->rows[li].first == mLoadedTargets[k].id) index = static_cast<int>(li);
      mTargetIndex.push_back(index);
    }
  }

  std::string bans = s.LoadStr(SaveKeys::BingoBanBingoList, "");
  std::vector<std::array<int, 2>> banPairs;
  if (!bans.empty() && ParseSaved(SaveKeys::BingoBanBingoList, bans, banPairs)) {
    for (const auto& p : banPairs) {
      if (!OnBoard(p[0], p[1])) {
        engine::Log::Error("saved '{}' is damaged (a cell off the board), reading it as empty",
                           SaveKeys::BingoBanBingoList);
        mBanList.clear();
        mBanMask = 0;
        break;
      }
      AddBan(BoardPos{p[0], p[1]});
    }
  }
}

// ---------------------------------------------------------------- cells

void BingoBillboardLogic::AddCarring(int x, int y, const CarringInfo& info) {
  if (!OnBoard(x, y)) throw std::out_of_range("bingo cell (" + std::to_string(x) + ", " + std::to_string(y) + ") is off the board");
  if (x == kCentre.x && y == kCentre.y) {
    engine::Log::Warn("the bingo centre cell takes no prize; ignored");
    return;
  }
  // The entries are kept sorted by type, one per type: a new type goes in
  // at its place.
  Cell& cell = mCells[x][y];
  mFilled |= 1u << (x * kSize + y);
  // One pass: the entry of the type, or the place of a new one.
  auto it = cell.begin();
  while (it != cell.end() && it->carring_type < info.carring_type) ++it;
  if (it == cell.end() || it->carring_type != info.carring_type) it = cell.insert(it, CarringInfo{info.carring_type, 0});
  it->amount += info.amount;
}

InsertResult BingoBillboardLogic::InsertData(int x, int y, const CarringInfo& info) {
  InsertResult r;
  AddCarring(x, y, info);
  if (SkillSpiltRemainTime <= 0 || BoardPos{x, y}.IsCentre()) return r;
  for (BoardPos d : mOffsetList) {
    BoardPos to{x + d.x, y + d.y};
    if (!OnBoard(to.x, to.y) || to.IsCentre()) continue;
    r.copies[static_cast<size_t>(r.copyCount++)] = SplitCopy{BoardPos{x, y}, to, info};
  }
  r.split = true;
  --SkillSpiltRemainTime;
  r.skillEnded = SkillSpiltRemainTime <= 0;
  return r;
}

void BingoBillboardLogic::ApplySplitCopies(const InsertResult& r) {
  for (int i = 0; i < r.copyCount; ++i) {
    const SplitCopy& c = r.copies[static_cast<size_t>(i)];
    AddCarring(c.to.x, c.to.y, c.info);
  }
}

// ---------------------------------------------------------------- placement

int BingoBillboardLogic::GetNextBingoSpinCount() const {
  return Utils::RandomRange(mBingoNeedSpinCountRange[0], mBingoNeedSpinCountRange[1]);
}

bool BingoBillboardLogic::OnBanList(BoardPos p) const {
  if (OnBoard(p.x, p.y)) return mBanMask & (1u << (p.x * kSize + p.y));
  return std::find(mBanList.begin(), mBanList.end(), p) != mBanList.end();
}

void BingoBillboardLogic::AddBan(BoardPos p) {
  mBanList.push_back(p);
  if (OnBoard(p.x, p.y)) mBanMask |= 1u << (p.x * kSize + p.y);
}
bool BingoBillboardLogic::OnAvailable(BoardPos p) const {
  return std::find(mAvailbleList.begin(), mAvailbleList.end(), p) != mAvailbleList.end();
}

void BingoBillboardLogic::CalcAvaiblePos(int eggCout) { CalcAvaiblePos(eggCout, TotalSpins()); }

void BingoBillboardLogic::CalcAvaiblePos(int eggCout, int totalSpinNum) {
  if (mMaxSpinStep == INT_MIN) {
    // First cycle: keep the drawn length so that the cycle does not change
    // from spin to spin.
    mMaxSpinStep = GetNextBingoSpinCount();
  }
  if (mCurSpinStep < mMaxSpinStep) {
    CalcAvaiblePos_UnBingoActivate(eggCout, totalSpinNum);
    ++mCurSpinStep;
  } else {
    int held = static_cast<int>(mTargetBingline.size());
    CalcAvaiblePos_UnBingoActivate(eggCout - held, totalSpinNum);
    CalcAvaiblePos_BingoActivate();
    mMaxSpinStep = GetNextBingoSpinCount();
    mCurSpinStep = 0;
  }
  if (mSaveEachChange) SaveSpinSteps();
}

void BingoBillboardLogic::SetCurSpinStep(int step) {
  mCurSpinStep = step;
  if (mSaveEachChange) SaveSpinSteps();
}

void BingoBillboardLogic::SaveSpinSteps() const {
  SaveSystem& s = SaveStore();
  if (mMaxSpinStep != INT_MIN) s.Save(kMaxSpinStepKey, mMaxSpinStep);
  s.Save(kCurSpinStepKey, mCurSpinStep);
}

void BingoBillboardLogic::SaveAll() const {
  SaveSpinSteps();
  SaveData();
  SaveTargetBingoList();
  SaveBanList();
}

void BingoBillboardLogic::CalcAvaiblePos_UnBingoActivate(int n) { CalcAvaiblePos_UnBingoActivate(n, TotalSpins()); }

void BingoBillboardLogic::CalcAvaiblePos_UnBingoActivate(int n, int totalSpinNum) {
  if (mTargetBingline.empty()) {
    GenerateBingline(totalSpinNum);
    SetBanPosByBingline();
    if (mSaveEachChange) {
      SaveTargetBingoList();
      SaveBanList();
    }
  }
  mAvailbleList.clear();
  if (n < 1) return;

  // Cells holding a prize or chosen for this spin, and the candidates: every
  // cell but the centre and the banned ones (one bit per x * 5 + y; a uniform
  // pick among the candidates in x-then-y order is the k-th set bit).
  uint32_t taken = mFilled;
  uint32_t candidates = ((1u << (kSize * kSize)) - 1) & ~(1u << (kCentre.x * kSize + kCentre.y)) & ~mBanMask;
  Utils::Xoshiro256ss& rng = Utils::Rng();

  if (mIncrementalHold) {
    // The loop below, with the held-back cells kept up to date: taking a
    // cell changes only the lines through it, and what the other lines hold
    // back is already out of the candidates (which only ever shrink).
    auto holdBack = [&](uint32_t lines) {
      for (; lines; lines &= lines - 1) {
        const uint32_t open = mLineMask[static_cast<size_t>(std::countr_zero(lines))] & ~taken;
        candidates &= ~((open & (open - 1)) == 0 ? open : 0u);
      }
    };
    {
      // holdBack of every line as a plain loop over the masks, which compilers
      // vectorise.
      uint32_t hold = 0;
      for (const uint32_t line : mLineMask) {
        const uint32_t open = line & ~taken;
        hold |= (open & (open - 1)) == 0 ? open : 0u;
      }
      candidates &= ~hold;
    }
    for (int k = 0; k < n && candidates; ++k) {
      const int chosen = Utils::SelectBit(candidates, rng.Bounded(static_cast<uint32_t>(Utils::PopCount32(candidates))));
      mAvailbleList.push_back(BoardPos{chosen / kSize, chosen % kSize});
      taken |= 1u << chosen;
      candidates &= ~(1u << chosen);
      if (k + 1 < n) holdBack(mLinesThrough[static_cast<size_t>(chosen)]);
    }
    return;
  }
  for (int k = 0; k < n; ++k) {
    // Hold back the last open cell of any line that is one cell short, so
    // that ordinary eggs never complete a line.
    if (mAllLinesDistinct) {
      // open & (open - 1) is 0 for one open cell (held back) and for none
      // (nothing to hold back).
      for (const uint32_t line : mLineMask) {
        const uint32_t open = line & ~taken;
        candidates &= ~((open & (open - 1)) == 0 ? open : 0u);
      }
    } else {
      for (size_t li = 0; li < mLineMask.size(); ++li) {
        if (mLineDistinct[li]) {
          const uint32_t open = mLineMask[li] & ~taken;
          // exactly one open cell (open is a power of two): hold it back
          const bool single = open != 0 && (open & (open - 1)) == 0;
          candidates &= ~(single ? open : 0u);
          continue;
        }
        int count = 0;
        int last = -1;
        for (int c : mLineCells[li]) {
          if (taken & (1u << c))
            ++count;
          else
            last = c;
        }
        if (count >= 4 && last >= 0) candidates &= ~(1u << last);
      }
    }
    if (!candidates) break;
    const int chosen = Utils::SelectBit(candidates, rng.Bounded(static_cast<uint32_t>(Utils::PopCount32(candidates))));
    mAvailbleList.push_back(BoardPos{chosen / kSize, chosen % kSize});
    taken |= 1u << chosen;
    candidates &= ~(1u << chosen);
  }
}

void BingoBillboardLogic::GenerateBingline() { GenerateBingline(TotalSpins()); }

void BingoBillboardLogic::GenerateBingline(int spins) {
  mTargetBingline.clear();
  mTargetTexts.clear();
  mTargetIndex.clear();

  // Weights are multiplied in 64 bits and must lie in [0, 2^31). A factor
  // lookup that finds no row gives -1 (logged): the row then weighs nothing.
  auto checked = [](const char* table, const std::string& id, int64_t base, int64_t factor) {
    if (base < 0) throw ContentError(table, id, "weight " + std::to_string(base) + " is outside [0, 2^31)");
    int64_t w = base * factor;
    if (w > INT32_MAX) throw ContentError(table, id, "weight " + std::to_string(w) + " is outside [0, 2^31)");
    return static_cast<int>(std::max<int64_t>(w, 0));
  };
  // The weights change only where "TotalSpinNum" crosses a threshold of a
  // factor list: they are computed again only then. A look-up that finds no
  // row (logged) is not kept, so that it is logged at every draw as before.
  if (!(spins >= mWeightsLo && spins < mWeightsHi)) {
    double lo = -std::numeric_limits<double>::infinity(), hi = std::numeric_limits<double>::infinity();
    bool keep = true;
    auto factor = [&](const std::vector<std::vector<int>>& list, const char* table, const std::string& id) {
      for (const auto& pair : list)
        if (!pair.empty()) {
          const double t = pair[0];
          if (t <= spins) lo = std::max(lo, t);
          else hi = std::min(hi, t);
        }
      int f = Utils::CalcSection<int>(spins, list, {table, id});
      if (f == -1) keep = false;
      return f;
    };
    mCountWeights.clear();
    for (const auto& [id, row] : *mLineCounts)
      mCountWeights.push_back(checked("bing_line_count", id, row.weight, factor(row.weight_factor, "bing_line_count", id)));
    mLineWeights.clear();
    for (const auto& [id, line] : *mLines) mLineWeights.push_back(checked("bingo_line", id, 1, factor(line.weight, "bingo_line", id)));
    mWeightsLo = keep ? lo : 1;
    mWeightsHi = keep ? hi : 0;
  }
  int pick = ItemPresenter::randomByWeight(mCountWeights);
  if (pick < 0)
    throw ContentError("bing_line_count", "all rows", "zero total weight at TotalSpinNum " + std::to_string(spins));
  const auto& countRow = mLineCounts->rows[static_cast<size_t>(pick)];
  int count = countRow.second.count;

  mWeights.assign(mLineWeights.begin(), mLineWeights.end());
  for (int k = 0; k < count; ++k) {
    int i = ItemPresenter::randomByWeight(mWeights);
    if (i < 0)
      throw ContentError("bing_line_count", countRow.first,
                         "count " + std::to_string(count) + " exceeds the bingo lines with a positive weight");
    mTargetBingline.push_back(&mLines->rows[static_cast<size_t>(i)].second);
    mTargetTexts.push_back(&mLineTexts[static_cast<size_t>(i)]);
    mTargetIndex.push_back(i);
    mWeights[static_cast<size_t>(i)] = 0;  // drawn without replacement
  }
}

void BingoBillboardLogic::SetBanPosByBingline() {
  std::vector<BoardPos>& pending = mPendingBans;
  pending.clear();
  for (size_t k = 0; k < mTargetBingline.size(); ++k) {
    const BingoLineConf& t = *mTargetBingline[k];
    BoardPos picked = t.Pos(Utils::RandomRange(0, 4));
    if (!OnBanList(picked)) AddBan(picked);
    // The other table lines through the picked cell (a line's cell mask
    // holds every cell it names).
    const int cell = picked.x * kSize + picked.y;
    const uint32_t bit = 1u << cell;
    if (mLinesThroughKnown) {
      // The same lines in the same (table) order, from the cell's list.
      uint32_t through = mLinesThrough[static_cast<size_t>(cell)];
      if (mTargetIndex[k] >= 0) through &= ~(1u << mTargetIndex[k]);
      for (; through; through &= through - 1) {
        BoardPos other = mLines->rows[static_cast<size_t>(std::countr_zero(through))].second.Pos(Utils::RandomRange(0, 4));
        if (!OnBanList(other)) pending.push_back(other);
      }
      continue;
    }
    for (size_t li = 0; li < mLineMask.size(); ++li) {
      if (static_cast<int>(li) == mTargetIndex[k] || !(mLineMask[li] & bit)) continue;
      BoardPos other = mLines->rows[li].second.Pos(Utils::RandomRange(0, 4));
      if (!OnBanList(other)) pending.push_back(other);
    }
  }
  for (BoardPos p : pending)
    if (!OnBanList(p)) AddBan(p);
}

void BingoBillboardLogic::CalcAvaiblePos_BingoActivate() {
  mFillList.clear();
  uint32_t listed = 0;  // cells already on the list (every target cell lies on the board)
  for (const BingoLineConf* t : mTargetBingline)
    for (int i = 0; i < 5; ++i) {
      BoardPos p = t->Pos(i);
      if (hasData(p.x, p.y)) continue;
      const uint32_t bit = 1u << (p.x * kSize + p.y);
      if (listed & bit) continue;
      listed |= bit;
      mFillList.push_back(p);
    }
}

// ---------------------------------------------------------------- check

const BingoCheckResult& BingoBillboardLogic::CheckBingo() {
  // The result depends only on the filled cells: a spin that landed no new
  // cell gets the last result again.
  if (mCheckValid && mCheckedFilled == mFilled) return mCheck;
  mCheckValid = true;
  mCheckedFilled = mFilled;
  mCheck.hitLines.clear();
  mCheck.almost.clear();
  mCheck.isHitBingoAndBonus = false;
  // Cells that count as filled (holding a prize, or the centre), one bit per x * 5 + y.
  const uint32_t filled = mFilled | 1u << (kCentre.x * kSize + kCentre.y);
  if (mAllLinesDistinct) {
    // Most checks find every line two cells short or more: one pass over the
    // masks (which compilers vectorise) tells, and the results stay empty.
    uint32_t near = 0;
    for (const uint32_t line : mLineMask) {
      const uint32_t open = line & ~filled;
      near |= (open & (open - 1)) == 0 ? 1u : 0u;
    }
    if (!near) return mCheck;
  }
  for (size_t li = 0; li < mLineCells.size(); ++li) {
    int missing = 0;
    int last = 0;
    if (mAllLinesDistinct || mLineDistinct[li]) {
      const uint32_t open = mLineMask[li] & ~filled;
      if (open & (open - 1)) [[likely]]  // two open cells or more
        continue;
      missing = open ? 1 : 0;
      last = open ? std::countr_zero(open) : 0;
    } else {
      for (int c : mLineCells[li]) {
        if (filled & (1u << c)) continue;
        ++missing;
        last = c;
      }
    }
    if (missing == 1) {
      mCheck.almost.push_back(BoardPos{last / kSize, last % kSize});
    } else if (missing == 0) {
      const BingoLineConf& line = mLines->rows[li].second;
      mCheck.hitLines.push_back(&line);
      if (line.CrossesCentre()) mCheck.isHitBingoAndBonus = true;
    }
  }
  return mCheck;
}

BingoPayout BingoBillboardLogic::CalcPayout(const std::vector<const BingoLineConf*>& hitLines) const {
  return BingoPayoutRules::Totals(hitLines, mCells);
}

void BingoBillboardLogic::ClearAfterBingo() {
  // Only the cells holding prizes have entries (every change of a cell
  // keeps mFilled).
  for (uint32_t m = mFilled; m; m &= m - 1) {
    const int c = std::countr_zero(m);
    mCells[static_cast<size_t>(c / kSize)][static_cast<size_t>(c % kSize)].clear();
  }
  mFilled = 0;
  mBanList.clear();
  mBanMask = 0;
  mTargetBingline.clear();
  mTargetTexts.clear();
  mTargetIndex.clear();
  mFillList.clear();
  mAvailbleList.clear();
  if (!mSaveEachChange) return;
  SaveData();
  SaveTargetBingoList();
  SaveBanList();
}

// ---------------------------------------------------------------- saving

void BingoBillboardLogic::SaveData() const {
  bool empty = true;
  for (const auto& col : mCells)
    for (const Cell& c : col) empty = empty && c.empty();
  if (empty) {
    SaveStore().Save(kBoardKey, std::string("[]"));  // what the empty array dumps as
    return;
  }
  nlohmann::ordered_json arr = nlohmann::ordered_json::array();
  for (int x = 0; x < kSize; ++x)
    for (int y = 0; y < kSize; ++y)
      if (hasData(x, y)) {
        nlohmann::ordered_json infos = nlohmann::ordered_json::array();
        for (const CarringInfo& c : mCells[x][y]) infos.push_back({{"carring_type", c.carring_type}, {"amount", c.amount}});
        arr.push_back({{"X", x}, {"Y", y}, {"infos", std::move(infos)}});
      }
  SaveStore().Save(kBoardKey, arr.dump());
}

void BingoBillboardLogic::SaveTargetBingoList() const {
  SaveStore().Save(kTargetListKey, JoinArray(mTargetTexts, [](const std::string* t) -> const std::string& { return *t; }));
}

void BingoBillboardLogic::SaveBanList() const {
  SaveStore().Save(kBanListKey, JoinArray(mBanList, [](BoardPos p) { return fmt::format("[{},{}]", p.x, p.y); }));
}

// ---------------------------------------------------------------- payout

namespace BingoPayoutRules {

BingoPayout Totals(const std::vector<const BingoLineConf*>& hitLines,
                   const std::array<std::array<BingoBillboardLogic::Cell, 5>, 5>& cells) {
  BingoPayout out;
  for (const BingoLineConf* line : hitLines)
    for (int i = 0; i < 5; ++i) {
      BoardPos p = line->Pos(i);
      if (p.IsCentre()) continue;
      for (const CarringInfo& c : cells[static_cast<size_t>(p.x)][static_cast<size_t>(p.y)]) {
        if (c.carring_type == CarringInfo::Money) out.money += c.amount;
        else if (c.carring_type == CarringInfo::Gold) out.gold += c.amount;
        else if (c.carring_type == CarringInfo::Gift) out.gift += c.amount;
      }
    }
  return out;
}

std::vector<Item> BuildRewardList(const BingoPayout& payout, const ItemPresenter& bag) {
  std::vector<Item> list;
  BuildRewardList(payout, bag, list);
  return list;
}

void BuildRewardList(const BingoPayout& payout, const ItemPresenter& bag, std::vector<Item>& list) {
  list.clear();
  if (payout.IsEmpty()) return;
  list.reserve(4);  // the three totals and, usually, one gift type: one allocation
  list.push_back(Item{ItemType::GOLD, {}, {}, 0});
  list.push_back(Item{ItemType::MONEY, {}, {}, payout.money});
  list.push_back(Item{ItemType::GOLD, {}, {}, payout.gold});
  if (payout.gift > 0) {
    // One gift draw per unit; a unit with nothing drawable gives no gift.
    thread_local ConstLookup::PerLoad<const std::string*> giftId;
    bag.AddFirstItemsOfDraws(*giftId.Get([] { return &ConstLookup::Str("gift_reward_id"); }),
                             static_cast<int>(std::ceil(payout.gift)), list);
  }
}

void Credit(const std::vector<Item>& list, ItemPresenter& bag) {
  auto source = bag.LedgerSource("bingo");
  for (const Item& i : list) bag.AddItemDataByType(i.type, i.amount);
}

float CalcLineEffAngle(BoardPos middle, BoardPos end) {
  if (!middle.IsCentre()) return middle.y == 2 ? 0.f : 90.f;
  if (end.x >= 3) return end.y == 2 ? 90.f : 55.f;
  if (end.x == 2) return 0.f;
  return -55.f;
}

}  // namespace BingoPayoutRules
