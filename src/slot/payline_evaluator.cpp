#include "slot/payline_evaluator.h"

#include <algorithm>
#include <bit>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "economy/const_lookup.h"
#include "slot/config_mgr_for_game_loader_extent.h"

PaylineEvaluator::PaylineEvaluator(const SlotTables& tables) : mTables(tables) {
  mLineCells.reserve(tables.Lines().size());
  for (const LineConf* line : tables.Lines()) {
    std::array<uint8_t, GameConst::ColCount> cells{};
    for (int x = 0; x < GameConst::ColCount; ++x) {
      int y = line->Row(x);
      if (y < 0 || y >= GameConst::RowCount)
        throw ContentError("line", line->id,
                           "reel_" + std::to_string(x + 1) + " = " + std::to_string(y) + " is not a row 0..4");
      cells[x] = static_cast<uint8_t>(SlotBoard::Index(x, y));
    }
    mLineCells.push_back(cells);
  }
  mPaylineResultList.reserve(tables.Lines().size());

  // Codes: the Wild 0, each type with reward rows 1..254, the rest 255.
  mCode.fill(kOtherCode);
  mRewardByCode.assign(256, {});
  int next = 1;
  for (const auto& [id, r] : tables.rewardTable()) {
    if (r.type == Symbol::Wild) continue;
    if (r.type < 0 || r.type >= static_cast<int>(mCode.size()) || next >= kOtherCode) {
      mFast = false;
      continue;
    }
    uint8_t& c = mCode[static_cast<size_t>(r.type)];
    if (c != kOtherCode) continue;
    c = static_cast<uint8_t>(next++);
    for (int n = 1; n <= GameConst::ColCount; ++n) mRewardByCode[c][static_cast<size_t>(n)] = tables.GetSymbolReward(r.type, n);
  }
  mCode[Symbol::Wild] = kWildCode;
  mBits = mFast && tables.Lines().size() <= 64;
  if (mBits)
    for (size_t li = 0; li < mLineCells.size(); ++li)
      for (int x = 0; x < GameConst::ColCount; ++x) {
        const int y = mLineCells[li][static_cast<size_t>(x)] % GameConst::RowCount;
        for (unsigned r = 0; r < 32; ++r)
          if (r >> y & 1) mRowSetLines[static_cast<size_t>(x)][r] |= 1ull << li;
      }
  mMinPayRun = GameConst::ColCount + 1;
  for (const auto& rows : mRewardByCode)
    for (int n = 1; n <= GameConst::ColCount; ++n)
      if (rows[static_cast<size_t>(n)]) mMinPayRun = std::min(mMinPayRun, n);
}

const std::vector<PaylineInfo>& PaylineEvaluator::CalcPaylineResult(const SlotBoard& board) {
  mPaylineResultList.clear();
  const auto& cells = board.cells();
  // The byte board. A cell whose count row names another type than the cell
  // (not made by the generator) pays by its row's type: the general path.
  std::array<uint8_t, GameConst::CellCount> code;
  if (!mFast || board.HasConfOfOtherType()) {
    mScatters = CountScatters(board);
    Generic(board);
    return mPaylineResultList;
  }
  // An empty cell holds type None, so counting every cell counts the
  // filled ones, as CountScatters does.
  int scatters = 0;
  for (int i = 0; i < GameConst::CellCount; ++i) {
    const unsigned t = static_cast<unsigned>(cells[static_cast<size_t>(i)].type);
    scatters += t == static_cast<unsigned>(Symbol::Scatter);
    code[static_cast<size_t>(i)] = t < mCode.size() ? mCode[t] : kOtherCode;
  }
  mScatters = scatters;
  if (mBits) {
    ByLineSets(board, code);
    return mPaylineResultList;
  }
  // The run rule: the line type T is the first code that is not the Wild
  // (the Wild when all five are), and the run is the leading cells whose
  // code is T or the Wild (while the type is still the Wild every cell
  // continues the run, and the first other one becomes the type). Most lines
  // break at the second cell, and no reward row pays a run shorter than
  // mMinPayRun: those lines are passed over after two loads; the rest are
  // worked out without branches.
  const size_t lineCount = mLineCells.size();
  const bool filterPairs = mMinPayRun >= 2;
  for (size_t li = 0; li < lineCount; ++li) {
    const auto& idx = mLineCells[li];
    const uint8_t a0 = code[idx[0]], a1 = code[idx[1]];
    if (filterPairs && a0 != a1 && a0 != kWildCode && a1 != kWildCode) [[likely]]
      continue;
    const SymbolRewardConf* reward = nullptr;
    const int n = RunOf(li, code, &reward);
    if (reward) [[unlikely]]
      Add(board, li, n, reward);
  }
  return mPaylineResultList;
}

int PaylineEvaluator::RunOf(size_t li, const std::array<uint8_t, GameConst::CellCount>& code,
                            const SymbolRewardConf** reward) const {
  const auto& idx = mLineCells[li];
  const uint8_t a0 = code[idx[0]], a1 = code[idx[1]], a2 = code[idx[2]], a3 = code[idx[3]], a4 = code[idx[4]];
  uint8_t t = a4;
  t = a3 != kWildCode ? a3 : t;
  t = a2 != kWildCode ? a2 : t;
  t = a1 != kWildCode ? a1 : t;
  t = a0 != kWildCode ? a0 : t;
  const unsigned run = static_cast<unsigned>(a0 == t || a0 == kWildCode) |
                       static_cast<unsigned>(a1 == t || a1 == kWildCode) << 1 |
                       static_cast<unsigned>(a2 == t || a2 == kWildCode) << 2 |
                       static_cast<unsigned>(a3 == t || a3 == kWildCode) << 3 |
                       static_cast<unsigned>(a4 == t || a4 == kWildCode) << 4;
  const int n = std::countr_zero(~run);  // leading cells of the run (5 at most)
  // Five Wilds (t is the Wild) and types without reward rows pay nothing.
  *reward = mRewardByCode[t][static_cast<size_t>(n)];
  return *reward ? n : 0;
}

namespace {
// The cells (bit i) of the byte board holding code c.
inline uint32_t CellsOf(const std::array<uint8_t, 32>& code, uint8_t c) {
#if defined(__SSE2__)
  const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(code.data()));
  const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(code.data() + 16));
  const __m128i k = _mm_set1_epi8(static_cast<char>(c));
  const uint32_t m = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(lo, k))) |
                     static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(hi, k))) << 16;
  return m & ((1u << GameConst::CellCount) - 1);
#else
  uint32_t m = 0;
  for (int i = 0; i < GameConst::CellCount; ++i) m |= static_cast<uint32_t>(code[static_cast<size_t>(i)] == c) << i;
  return m;
#endif
}
}  // namespace

void PaylineEvaluator::ByLineSets(const SlotBoard& board, const std::array<uint8_t, GameConst::CellCount>& code25) {
  // The same run rule on sets of patterns. For a pattern whose first cell
  // holds code c (not the Wild), the line type is c and the run is the
  // leading columns whose cell holds c or the Wild: with C_x the patterns
  // whose column-x cell holds c or the Wild, the patterns of run n or more
  // are the first-cell set and C_1 ... C_(n-1). Patterns that begin with the
  // Wild are worked out one by one. The paying ones are added in pattern
  // order, as the one-by-one evaluation does.
  constexpr int kRows = GameConst::RowCount;
  std::array<uint8_t, 32> code{};
  std::copy(code25.begin(), code25.end(), code.begin());
  for (int i = GameConst::CellCount; i < 32; ++i) code[static_cast<size_t>(i)] = kOtherCode;
  const uint32_t wild = CellsOf(code, kWildCode);
  auto linesOf = [&](int x, uint32_t cells) { return mRowSetLines[static_cast<size_t>(x)][(cells >> (x * kRows)) & 31u]; };
  uint64_t pay = 0;
  std::array<uint8_t, 64> runOf;
  std::array<const SymbolRewardConf*, 64> rewardOf;
  uint32_t firstColumnDone = wild & 31u;  // rows of column 0 already worked out
  for (int y = 0; y < kRows; ++y) {
    if (firstColumnDone >> y & 1) continue;
    const uint8_t c = code[static_cast<size_t>(y)];
    const uint32_t cells = CellsOf(code, c);
    firstColumnDone |= cells & 31u;
    if (c == kOtherCode) continue;
    const uint32_t runCells = cells | wild;
    const auto& rows = mRewardByCode[c];
    uint64_t atLeast = linesOf(0, cells);  // run 1 or more
    for (int n = 1; n <= GameConst::ColCount && atLeast; ++n) {
      const uint64_t longer = n < GameConst::ColCount ? atLeast & linesOf(n, runCells) : 0;
      if (const SymbolRewardConf* reward = rows[static_cast<size_t>(n)]) {
        uint64_t exact = atLeast & ~longer;
        pay |= exact;
        for (; exact; exact &= exact - 1) {
          const int li = std::countr_zero(exact);
          runOf[static_cast<size_t>(li)] = static_cast<uint8_t>(n);
          rewardOf[static_cast<size_t>(li)] = reward;
        }
      }
      atLeast = longer;
    }
  }
  for (uint64_t m = linesOf(0, wild); m; m &= m - 1) {
    const int li = std::countr_zero(m);
    const SymbolRewardConf* reward = nullptr;
    if (int n = RunOf(static_cast<size_t>(li), code25, &reward)) {
      pay |= 1ull << li;
      runOf[static_cast<size_t>(li)] = static_cast<uint8_t>(n);
      rewardOf[static_cast<size_t>(li)] = reward;
    }
  }
  for (; pay; pay &= pay - 1) {
    const int li = std::countr_zero(pay);
    Add(board, static_cast<size_t>(li), runOf[static_cast<size_t>(li)], rewardOf[static_cast<size_t>(li)]);
  }
}

void PaylineEvaluator::Add(const SlotBoard& board, size_t line, int run, const SymbolRewardConf* reward) {
  const auto& cells = board.cells();
  const auto& idx = mLineCells[line];
  PaylineInfo& info = mPaylineResultList.emplace_back();
  for (int x = 0; x < GameConst::ColCount; ++x) info.symbolList[static_cast<size_t>(x)] = &cells[idx[static_cast<size_t>(x)]];
  for (int x = 0; x < run; ++x) info.rewardSymbolList[static_cast<size_t>(x)] = info.symbolList[static_cast<size_t>(x)];
  info.rewardCount = run;
  info.rewardConf = reward;
  info.lineConf = mTables.Lines()[line];
}

void PaylineEvaluator::Generic(const SlotBoard& board) {
  const auto& cells = board.cells();
  const auto& lines = mTables.Lines();
  // The run check reads only the types: one compact copy for all patterns.
  std::array<int, GameConst::CellCount> types;
  for (int i = 0; i < GameConst::CellCount; ++i) types[static_cast<size_t>(i)] = cells[static_cast<size_t>(i)].type;
  for (size_t li = 0; li < lines.size(); ++li) {
    const auto& idx = mLineCells[li];
    int lineType = types[idx[0]];
    int n = 1;
    for (int x = 1; x < GameConst::ColCount; ++x) {
      int t = types[idx[x]];
      if (t == lineType || t == Symbol::Wild) {
        ++n;
      } else if (lineType == Symbol::Wild) {
        lineType = t;
        ++n;
      } else {
        break;
      }
    }
    if (lineType == Symbol::Wild) continue;  // five Wilds pay nothing

    int firstX = 0;
    for (int x = 0; x < GameConst::ColCount; ++x)
      if (types[idx[x]] == lineType) {
        firstX = x;
        break;
      }
    const SymbolInfo& first = cells[idx[firstX]];
    int payType = first.conf ? first.conf->type : first.type;
    const SymbolRewardConf* reward = mTables.GetSymbolReward(payType, n);
    if (!reward) continue;

    const SymbolInfo* c[GameConst::ColCount];
    for (int x = 0; x < GameConst::ColCount; ++x) c[x] = &cells[idx[x]];
    PaylineInfo& info = mPaylineResultList.emplace_back();
    for (int x = 0; x < GameConst::ColCount; ++x) info.symbolList[x] = c[x];
    int run = 0;
    while (run < GameConst::ColCount && (c[run]->type == Symbol::Wild || c[run]->type == payType)) {
      info.rewardSymbolList[run] = c[run];
      ++run;
    }
    info.rewardCount = run;
    info.rewardConf = reward;
    info.lineConf = lines[li];
  }
}

float PaylineEvaluator::CalcWinTotal(std::span<const PaylineInfo> lines, float bet, int lineCount, bool isFreeSpin) {
  if (lineCount <= 0) return 0;
  float total = 0;
  for (const PaylineInfo& p : lines) {
    float b = (isFreeSpin && p.RunContainsCentre()) ? 2.0f : 1.0f;
    if (p.rewardConf && p.rewardConf->PaysGold())
      total += bet / static_cast<float>(lineCount) * p.rewardConf->rate * b;
  }
  return total;
}

int PaylineEvaluator::CountScatters(const SlotBoard& board) { return board.CountType(Symbol::Scatter); }

namespace {
// The [scatters, spins] pairs of "free_spin", checked.
std::vector<std::vector<double>> FreeCountPairs(const nlohmann::json& pairs) {
  auto bad = [](const std::string& why) { return ContentError("const_value", "free_spin", why); };
  if (!pairs.is_array() || pairs.empty()) throw bad("expected a non-empty list of [scatters, spins] pairs");
  std::vector<std::vector<double>> list;
  list.reserve(pairs.size());
  for (const auto& p : pairs) {
    if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number_integer())
      throw bad("every element must be a [scatters, spins] pair of numbers");
    int64_t spins = p[1].get<int64_t>();
    if (spins < 0 || spins > 1000) throw bad("a free-spin count must lie in [0, 1000]");
    list.push_back({p[0].get<double>(), static_cast<double>(spins)});
  }
  return list;
}

int FreeCountOf(const std::vector<std::vector<double>>& list, int count) {
  return static_cast<int>(core::LastSection(list, count, {"const_value", "free_spin"}).value_or(list.front()[1]));
}
}  // namespace

int PaylineEvaluator::GetFreeCount(const nlohmann::json& pairs, int count) {
  return FreeCountOf(FreeCountPairs(pairs), count);
}

int PaylineEvaluator::GetFreeCount(ConfigMgr& config, int count) {
  // Read at every trigger: the setting is parsed again only after the store
  // loaded a table (its load stamp is unique in the process).
  thread_local ConstLookup::PerLoad<std::vector<std::vector<double>>> parsed;
  return FreeCountOf(
      parsed.Get(config, [&] { return FreeCountPairs(ConfigMgrForGameLoaderExtent::GetConstJson(config, "free_spin")); }),
      count);
}
