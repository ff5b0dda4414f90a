#include "slot/payline_evaluator.h"

#include <algorithm>
#include <bit>
#include <string>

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
    Generic(board);
    return mPaylineResultList;
  }
  for (int i = 0; i < GameConst::CellCount; ++i) {
    const unsigned t = static_cast<unsigned>(cells[static_cast<size_t>(i)].type);
    code[static_cast<size_t>(i)] = t < mCode.size() ? mCode[t] : kOtherCode;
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
    const uint8_t a2 = code[idx[2]], a3 = code[idx[3]], a4 = code[idx[4]];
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
    const SymbolRewardConf* reward = mRewardByCode[t][static_cast<size_t>(n)];
    if (reward) [[unlikely]]
      Add(board, li, n, reward);
  }
  return mPaylineResultList;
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

int PaylineEvaluator::GetFreeCount(const nlohmann::json& pairs, int count) {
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
  return static_cast<int>(core::LastSection(list, count, {"const_value", "free_spin"}).value_or(list.front()[1]));
}

int PaylineEvaluator::GetFreeCount(ConfigMgr& config, int count) {
  return GetFreeCount(ConfigMgrForGameLoaderExtent::GetConstJson(config, "free_spin"), count);
}
