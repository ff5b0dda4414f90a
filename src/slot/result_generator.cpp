#include "slot/result_generator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/save_system.h"
#include "core/service.h"
#include "core/utils.h"
#include "economy/item_presenter.h"
#include "economy/save_keys.h"
#include "engine/log.h"

namespace {

const char* ModelName(PlayingModelType m) {
  switch (m) {
    case PlayingModelType::Free: return "Free";
    case PlayingModelType::BonusGame: return "BonusGame";
    default: return "Base";
  }
}

constexpr int kCentre = SlotBoard::Index(GameConst::CentreX, GameConst::CentreY);
constexpr uint32_t kAllCells = (1u << GameConst::CellCount) - 1;
constexpr uint32_t kCol0 = 0x1Fu;        // cells 0..4   (x = 0)
constexpr uint32_t kCol1 = 0x1Fu << 5;   // cells 5..9   (x = 1)
constexpr uint32_t kRestCols = kAllCells & ~(kCol0 | kCol1);
constexpr uint8_t kNoCell = 0xFF;
constexpr uint8_t kScratch = GameConst::CellCount;  // a cell index past the board, written to and never read

using Utils::SelectBit;

// Every order of every set of rows of one column: for the rows r (bit y) and
// k = popcount(r), the k! orders of them, one per draw in [0, k!), as eight
// bytes: the rows in order, then the scratch cell. A column's free cells are
// filled in such an order, and one draw picks it.
constexpr struct ColumnOrders {
  uint64_t entry[326]{};
  uint16_t off[32]{};
  uint8_t count[32]{};
  constexpr ColumnOrders() {
    int at = 0;
    for (uint32_t rows = 0; rows < 32; ++rows) {
      uint8_t sorted[5] = {};
      int k = 0;
      for (int y = 0; y < 5; ++y)
        if (rows >> y & 1) sorted[k++] = static_cast<uint8_t>(y);
      off[rows] = static_cast<uint16_t>(at);
      count[rows] = static_cast<uint8_t>(k);
      for (uint32_t r = 0; r < Utils::detail::kSmallFactorial[k]; ++r) {
        uint64_t e = 0;
        for (int i = 0; i < 8; ++i) {
          uint8_t b = kScratch;
          if (i < k) b = k >= 2 ? sorted[Utils::detail::kPermutations.Of(k, r)[i]] : sorted[i];
          e |= static_cast<uint64_t>(b) << (8 * i);
        }
        entry[at++] = e;
      }
    }
  }
} kColumnOrders{};
static_assert(kColumnOrders.off[31] + 120 == 326, "every order of every set of rows");

// For a column x = 2..4 of the rest and its free rows (bit y), the cells
// x * 5 + y - 10 in ascending order as four-bit fields, the first lowest.
constexpr struct RestColumn {
  uint64_t fields[3][32]{};
  constexpr RestColumn() {
    for (int x = 0; x < 3; ++x)
      for (uint32_t rows = 0; rows < 32; ++rows) {
        int k = 0;
        for (int y = 0; y < 5; ++y)
          if (rows >> y & 1) fields[x][rows] |= static_cast<uint64_t>(x * 5 + y) << (4 * k++);
      }
  }
} kRestColumn{};

// The effective weight of `weight` times `factor` (the float product
// truncated toward zero); weights outside [0, 2^31) are refused.
int64_t CheckedWeight(const char* table, const std::string& id, int weight, float factor) {
  float product = factor * static_cast<float>(weight);
  if (!(product > -1.0f && product < 2147483648.0f))
    throw ContentError(table, id,
                       "effective weight " + std::to_string(product) + " (weight " + std::to_string(weight) +
                           " x factor " + std::to_string(factor) + ") is outside [0, 2^31)");
  return static_cast<int64_t>(product);
}

}  // namespace

// ---------------------------------------------------------------- set-up

ResultGenerator::ResultGenerator(const SlotTables& tables, Features* features)
    : mTables(tables), mFeatures(features) {
  mBoard.ClearAll();

  // Filler groups: one bit each in the set of types on the board (only the
  // filler passes ask whether a type is on the board).
  const auto& groups = tables.FillerGroups();
  if (groups.size() > 64)
    throw ContentError("replenish_symbol_count", groups[64].rows.front()->id, "more than 64 filler symbol types");
  for (size_t gi = 0; gi < groups.size(); ++gi) {
    int type = groups[gi].type;
    mSlotByType.emplace_back(type, static_cast<int>(gi));
    if (type >= 0 && type < static_cast<int>(mSlotDirect.size()))
      mSlotDirect[static_cast<size_t>(type)] = static_cast<int16_t>(gi + 1);
    mAllGroups |= 1ull << gi;
    if (type == Symbol::Wild) mWildGroup |= 1ull << gi;
    if (type == Symbol::Symbol_10) mTenGroup |= 1ull << gi;
    mFillerRowOff.push_back(static_cast<uint32_t>(mFillerRows.size()));
    for (size_t r = 0; r < groups[gi].rows.size(); ++r) mFillerCopy.push_back(groups[gi].copies[r]);
    for (size_t r = 0; r < groups[gi].rows.size(); ++r)
      mFillerRows.push_back(FillerRow{groups[gi].copies[r]->type, std::max(0, groups[gi].rows[r]->appear_count)});
  }
  // A filled position holds its flat row in 16 bits.
  if (mFillerRows.size() > 0xFFFF)
    throw ContentError("replenish_symbol_count", groups.back().rows.back()->id, "more than 65535 filler rows");
  auto checkRaw = [](const char* table, const std::string& id, std::initializer_list<int> weights) {
    for (int w : weights)
      if (w < 0) throw ContentError(table, id, "weight " + std::to_string(w) + " is outside [0, 2^31)");
  };

  for (const auto& [id, row] : tables.countTable()) {
    checkRaw("symbol_count", id, {row.weight, row.weight_free, row.weight_epic});
    int ci = CountTypeIndex(row.type);
    if (ci < 0) {
      ci = static_cast<int>(mCountTypes.size());
      mCountTypes.push_back(CountType{row.type, {}, {}, {}});
      if (row.type >= 0 && row.type < static_cast<int>(mCountTypeDirect.size()))
        mCountTypeDirect[static_cast<size_t>(row.type)] = static_cast<int16_t>(ci + 1);
      else
        mCountTypeByType.emplace_back(row.type, ci);
    }
    CountType& ct = mCountTypes[static_cast<size_t>(ci)];
    const SymbolRewardConf* reward = tables.GetSymbolReward(row.type, row.appear_count);
    ct.rows.push_back(&row);
    ct.reward.push_back(reward);
    ct.rate.push_back(reward ? reward->rate : 0.0f);
  }
  for (const auto& [id, row] : tables.fillerTable()) {
    checkRaw("replenish_symbol_count", id, {row.weight, row.weight_free, row.weight_epic});
  }
  for (const auto& [id, row] : tables.weightTable())
    checkRaw("symbol_weight", id, {row.weight, row.weight_free, row.weight_epic});
  for (const auto& [id, row] : tables.lineCountTable())
    checkRaw("line_count", id, {row.weight, row.weight_free, row.weight_epic});
  mWildSlot = TypeSlot(Symbol::Wild);
  mGuardSlot = TypeSlot(tables.GuardFillerConf().type);
  mEggType = CountTypeIndex(Symbol::Egg);
  for (const SymbolWeightConf* r : tables.CommonWeightRows()) mCommonType.push_back(CountTypeIndex(r->type));

  for (const LineConf* line : tables.Lines()) {
    std::array<uint8_t, 5> cells{};
    for (int x = 0; x < GameConst::ColCount; ++x) {
      int y = line->Row(x);
      cells[static_cast<size_t>(x)] =
          (y < 0 || y >= GameConst::RowCount) ? kNoCell : static_cast<uint8_t>(SlotBoard::Index(x, y));
    }
    mLineCells.push_back(cells);
  }
  mLinePerm.resize(tables.Lines().size());
  for (size_t i = 0; i < mLinePerm.size(); ++i) mLinePerm[i] = static_cast<uint16_t>(i);
  mChosenThisSpin.reserve(tables.Lines().size());
  mCommonLeft.reserve(tables.CommonWeightRows().size());
  mCommonTaken.reserve(tables.CommonWeightRows().size());
  mLineSymbols.reserve(tables.CommonWeightRows().size());
  mRates.reserve(tables.CommonWeightRows().size());
  mPrepared.resize(6);
}

int ResultGenerator::CountTypeIndex(int type) const {
  if (type >= 0 && type < static_cast<int>(mCountTypeDirect.size())) return mCountTypeDirect[static_cast<size_t>(type)] - 1;
  for (const auto& [t, i] : mCountTypeByType)
    if (t == type) return i;
  return -1;
}

int ResultGenerator::TypeSlot(int type) const {
  if (type >= 0 && type < static_cast<int>(mSlotDirect.size())) return mSlotDirect[static_cast<size_t>(type)] - 1;
  for (const auto& [t, s] : mSlotByType)
    if (t == type) return s;
  return -1;
}

int ResultGenerator::ReadTotalSpinNum() {
  SaveSystem* save = core::ServiceSlot<SaveSystem>::ptr;
  return save ? save->LoadInt(SaveKeys::TotalSpinNum, 0) : 0;
}

// ---------------------------------------------------------------- the design's draws

const WeightItem* ResultGenerator::GetOneByWeight(std::span<const WeightItem> list) {
  if (list.empty()) return nullptr;
  int64_t sum = 0;
  for (const WeightItem& it : list)
    if (it.w > 0) sum += it.w;
  if (sum <= 0) return &list.front();
  int64_t r = Utils::Rng().UniformInt(0, sum);
  int64_t run = 0;
  const WeightItem* last = nullptr;
  for (const WeightItem& it : list) {
    if (it.w <= 0) continue;
    run += it.w;
    last = &it;
    if (run > r) return &it;
  }
  return last;  // r == sum: the last positive item
}

void ResultGenerator::GetSeveralByWeight(int num, std::vector<WeightItem>& list, std::vector<int>& out) {
  out.clear();
  while (static_cast<int>(out.size()) < num && !list.empty()) {
    const WeightItem* p = GetOneByWeight(list);
    out.push_back(p->order);
    list.erase(list.begin() + (p - list.data()));
  }
}

float ResultGenerator::GetFactor(int num, const FactorList& list) { return StandardFactor(list, num, 1.0); }

float ResultGenerator::GetCommonFactor(int num, const FactorList& list) {
  float f = 1.0f;
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (it->size() >= 2 && (*it)[0] <= static_cast<float>(num)) f = (*it)[1];
  return f;
}

int ResultGenerator::CalcWeightByPlayingModel(int reference, int weight, const FactorList& weight_factor,
                                              int weight_epic, const FactorList& weight_factor_epic,
                                              int weight_free, const FactorList& weight_factor_free,
                                              float coefficient) const {
  switch (PlayingModel) {
    case PlayingModelType::Free:
      return EffectiveWeight(weight_free, StandardFactor(weight_factor_free, reference, coefficient));
    case PlayingModelType::BonusGame:
      return EffectiveWeight(weight_epic, StandardFactor(weight_factor_epic, reference, coefficient));
    default: return EffectiveWeight(weight, StandardFactor(weight_factor, reference, coefficient));
  }
}

// ---------------------------------------------------------------- prepared draws

ResultGenerator::DrawRef ResultGenerator::AddDraw(Prepared& p, std::span<const int64_t> weights, bool drawA) {
  DrawRef d;
  d.off = static_cast<uint32_t>(p.cum.size());
  d.n = static_cast<uint32_t>(weights.size());
  int lastPositive = -1;
  for (size_t i = 0; i < weights.size(); ++i)
    if (weights[i] > 0) lastPositive = static_cast<int>(i);
  uint64_t run = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    run += weights[i] > 0 ? static_cast<uint64_t>(weights[i]) : 0;
    // Draw-A draws r in 0..sum: the one extra value goes to the last
    // positive item.
    if (drawA && static_cast<int>(i) == lastPositive) run += 1;
    p.cum.push_back(run);
  }
  d.total = (drawA && lastPositive < 0) ? 0 : run;
  if (d.total > 0 && d.total <= kLutMaxTotal && d.n <= 256) {
    d.lut = static_cast<int64_t>(p.lut.size());
    uint32_t i = 0;
    for (uint64_t r = 0; r < d.total; ++r) {
      while (p.cum[d.off + i] <= r) ++i;
      p.lut.push_back(static_cast<uint8_t>(i));
    }
  }
  return d;
}

[[gnu::always_inline]] inline uint32_t ResultGenerator::Pick(const Prepared& p, const DrawRef& d, Utils::Xoshiro256ss& rng) {
  if (d.total == 0) return 0;
  if (d.lut >= 0) return p.lut[static_cast<size_t>(d.lut) + rng.Bounded(d.total)];
  uint64_t r = d.total <= 0x100000000ull ? rng.Bounded(d.total) : rng.Bounded64(d.total);
  const uint64_t* c = p.cum.data() + d.off;
  if (d.n <= 16) {
    uint32_t i = 0;
    for (uint32_t j = 0; j < d.n; ++j) i += c[j] <= r;  // branch-free count of the sums not above r
    return i;
  }
  return static_cast<uint32_t>(std::upper_bound(c, c + d.n, r) - c);
}

ResultGenerator::Prepared& ResultGenerator::Prepare(int ref) {
  int model = PlayingModel == PlayingModelType::Free ? 1 : PlayingModel == PlayingModelType::BonusGame ? 2 : 0;
  int key = model * 2 + (Skill_1_activated ? 1 : 0);
  Prepared& p = mPrepared[static_cast<size_t>(key)];
  if (p.key != key || !(ref >= p.lo && ref < p.hi)) {
    p.key = -1;  // stays invalid if the build throws
    Build(p, ref);
    p.key = key;
  }
  return p;
}

[[gnu::noinline]] void ResultGenerator::Build(Prepared& p, int ref) {
  p.cum.clear();
  p.lut.clear();
  p.count.clear();
  p.bonusType.clear();
  p.lineExceed.clear();
  p.common.clear();
  p.filler.clear();
  p.fillerZero = 0;
  p.fillerCanPlace = 0;
  p.lo = -std::numeric_limits<double>::infinity();
  p.hi = std::numeric_limits<double>::infinity();
  // The factors stay the same while "TotalSpinNum" stays between the
  // thresholds around it.
  auto bound = [&](const FactorList& list) {
    for (const auto& pair : list) {
      if (pair.size() < 2) continue;
      double t = pair[0];
      if (t <= ref)
        p.lo = std::max(p.lo, t);
      else
        p.hi = std::min(p.hi, t);
    }
  };
  // The weight set of the play model (Free -> free, BonusGame -> epic, else base).
  auto modelWeight = [&](const char* table, const auto& r) -> int64_t {
    switch (PlayingModel) {
      case PlayingModelType::Free:
        bound(r.weight_factor_free);
        return CheckedWeight(table, r.id, r.weight_free, GetFactor(ref, r.weight_factor_free));
      case PlayingModelType::BonusGame:
        bound(r.weight_factor_epic);
        return CheckedWeight(table, r.id, r.weight_epic, GetFactor(ref, r.weight_factor_epic));
      default:
        bound(r.weight_factor);
        return CheckedWeight(table, r.id, r.weight, GetFactor(ref, r.weight_factor));
    }
  };
  std::vector<int64_t> w;

  // Count rows (CalcSymbolCount): eggs weigh with the epic set while the
  // more-egg skill runs; otherwise the free set in Free, else the base set
  // (BonusGame included). Draw-A.
  for (const CountType& ct : mCountTypes) {
    w.clear();
    for (const SymbolCountConf* r : ct.rows) {
      if (Skill_1_activated && r->type == Symbol::Egg) {
        bound(r->weight_factor_epic);
        w.push_back(CheckedWeight("symbol_count", r->id, r->weight_epic, GetFactor(ref, r->weight_factor_epic)));
      } else if (PlayingModel == PlayingModelType::Free) {
        bound(r->weight_factor_free);
        w.push_back(CheckedWeight("symbol_count", r->id, r->weight_free, GetFactor(ref, r->weight_factor_free)));
      } else {
        bound(r->weight_factor);
        w.push_back(CheckedWeight("symbol_count", r->id, r->weight, GetFactor(ref, r->weight_factor)));
      }
    }
    p.count.push_back(AddDraw(p, w, true));
  }

  // Bonus type of the spin: Draw-A over the symbol-weight rows of type 0..999.
  w.clear();
  for (const SymbolWeightConf* r : mTables.BonusWeightRows()) {
    w.push_back(modelWeight("symbol_weight", *r));
    p.bonusType.push_back(CountTypeIndex(r->type));
  }
  p.bonus = AddDraw(p, w, true);

  // Number of winning lines. The straightforward loop draws the line count
  // (Draw-B) again at every check and picks one more pattern while the fresh
  // count is above the number already chosen, so with T the total weight and
  // E_j the weight of the rows whose count is above j, the number chosen K
  // satisfies P(K > k | K >= k) = E_k / T. One draw over the exact
  // distribution of K (denominator T^m, m the largest reachable K) gives the
  // same K; when T^m does not fit in 64 bits, the checks are kept, each one
  // bounded draw compared with E_k.
  w.clear();
  uint64_t total = 0;
  int maxCount = 0;
  for (const LineCountConf* r : mTables.PaylineCountRows()) {
    int64_t weight = modelWeight("line_count", *r);
    w.push_back(weight);
    total += static_cast<uint64_t>(weight);
    if (weight > 0) maxCount = std::max(maxCount, r->count);
  }
  p.lineTotal = total;
  p.lineSingle = false;
  if (total > 0) {
    int m = std::min(maxCount, static_cast<int>(mTables.Lines().size()));
    for (int j = 0; j < m; ++j) {
      uint64_t e = 0;
      const auto& rows = mTables.PaylineCountRows();
      for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i]->count > j) e += static_cast<uint64_t>(w[i]);
      p.lineExceed.push_back(e);
    }
    __extension__ using U128 = unsigned __int128;
    U128 power = 1;
    bool fits = true;
    for (int j = 0; j < m && fits; ++j) {
      power *= total;
      fits = power <= std::numeric_limits<uint64_t>::max();
    }
    if (fits && m > 0) {
      // N_k = E_0 ... E_{k-1} (T - E_k) T^(m-k-1) for k < m, N_m = E_0 ... E_{m-1}.
      std::vector<uint64_t> exact;
      U128 prefix = 1;
      for (int k = 0; k <= m; ++k) {
        U128 n = prefix;
        if (k < m) {
          n *= (total - p.lineExceed[static_cast<size_t>(k)]);
          for (int j = k + 1; j < m; ++j) n *= total;
          prefix *= p.lineExceed[static_cast<size_t>(k)];
        }
        exact.push_back(static_cast<uint64_t>(n));
      }
      // AddDraw takes signed weights; the exact ones may use the top bit, so
      // they go in directly.
      p.lineK.off = static_cast<uint32_t>(p.cum.size());
      p.lineK.n = static_cast<uint32_t>(exact.size());
      uint64_t run = 0;
      for (uint64_t n : exact) p.cum.push_back(run += n);
      p.lineK.total = run;
      p.lineSingle = true;
    }
  }

  // Common symbols of the winning lines: always the base set, with the
  // common factor rule.
  for (const SymbolWeightConf* r : mTables.CommonWeightRows()) {
    bound(r->weight_factor);
    p.common.push_back(CheckedWeight("symbol_weight", r->id, r->weight, GetCommonFactor(ref, r->weight_factor)));
  }

  // Filler groups: Draw-B per group.
  for (const SlotTables::FillerGroup& g : mTables.FillerGroups()) {
    w.clear();
    bool canPlace = false;
    for (const ReplenishSymbolCountConf* r : g.rows) {
      int64_t weight = modelWeight("replenish_symbol_count", *r);
      w.push_back(weight);
      canPlace = canPlace || (weight > 0 && r->appear_count > 0);
    }
    DrawRef d = AddDraw(p, w, false);
    uint64_t bit = 1ull << p.filler.size();
    if (d.total == 0) p.fillerZero |= bit;
    if (canPlace) p.fillerCanPlace |= bit;
    p.filler.push_back(d);
  }
  // What a filler pass reads per group: for each r of a look-up table the
  // record of the row it gives, so a draw is one load.
  p.fillerRec.clear();
  std::vector<int64_t> recOff(p.filler.size(), -1);
  std::vector<uint16_t> table;
  for (size_t gi = 0; gi < p.filler.size(); ++gi) {
    const DrawRef& d = p.filler[gi];
    if (d.lut < 0) continue;
    table.clear();
    for (uint64_t r = 0; r < d.total; ++r)
      table.push_back(FillerRecord(static_cast<uint32_t>(gi), p.lut[static_cast<size_t>(d.lut) + r]));
    // the same records as an earlier group's: its table
    for (size_t gj = 0; gj < gi && recOff[gi] < 0; ++gj)
      if (recOff[gj] >= 0 && p.filler[gj].total == d.total &&
          std::equal(table.begin(), table.end(), p.fillerRec.begin() + recOff[gj]))
        recOff[gi] = recOff[gj];
    if (recOff[gi] < 0) {
      recOff[gi] = static_cast<int64_t>(p.fillerRec.size());
      p.fillerRec.insert(p.fillerRec.end(), table.begin(), table.end());
    }
  }
  p.fillerFast.clear();
  for (size_t gi = 0; gi < p.filler.size(); ++gi)
    p.fillerFast.push_back(Prepared::FillerDraw{recOff[gi] < 0 ? nullptr : p.fillerRec.data() + recOff[gi],
                                                recOff[gi] < 0 ? 0u : static_cast<uint32_t>(p.filler[gi].total),
                                                mFillerRowOff[gi]});
}

int ResultGenerator::DrawLineCount(const Prepared& p, Utils::Xoshiro256ss& rng) const {
  if (p.lineTotal == 0) {
    const auto& rows = mTables.PaylineCountRows();
    throw ContentError("line_count", rows.empty() ? std::string("type 1") : rows.front()->id,
                       std::string("no row of type 1 has a positive weight in play model ") + ModelName(PlayingModel));
  }
  if (p.lineSingle) return static_cast<int>(Pick(p, p.lineK, rng));
  int k = 0;
  int m = static_cast<int>(p.lineExceed.size());
  while (k < m && rng.Bounded64(p.lineTotal) < p.lineExceed[static_cast<size_t>(k)]) ++k;
  return k;
}

// ---------------------------------------------------------------- generation

void ResultGenerator::ClearResult() { mBoard.ClearAll(); }

SymbolInfo ResultGenerator::CalcResultSymbolDuringRolling(PlayingModelType model) const {
  const std::vector<SymbolInfo>& pool = model == PlayingModelType::Free   ? mTables.FreePool()
                                        : model == PlayingModelType::Base ? mTables.BasePool()
                                                                          : mTables.EpicPool();
  if (pool.empty()) return SymbolInfo{};
  // Only shown: drawn from the looks generator, so the outcome draws do not
  // depend on how many symbols scroll past.
  return pool[Utils::CosmeticRange(0, static_cast<int>(pool.size()) - 1)];
}

void ResultGenerator::CalcResult() { CalcResult(ReadTotalSpinNum()); }

void ResultGenerator::CalcResult(int totalSpinNum) {
  mPrizeMask = 0;
  Generate(totalSpinNum);
  // Every cell is set by now; the board the screen and settlement read.
  // Generation gives each cell a row and the row's type (the row it was
  // drawn from, the filler row's copy, whose type the cell takes, the guard
  // row, or the centre's first Wild row), so only the rows are kept.
  mBoard.SetAllOfRows(mConf.data());
  for (uint32_t m = mPrizeMask; m; m &= m - 1) {
    const int c = std::countr_zero(m);
    mBoard.At(c / GameConst::RowCount, c % GameConst::RowCount).carring = mPrize[static_cast<size_t>(c)];
  }
}

inline void ResultGenerator::Put(int cell, const SymbolCountConf* conf, int slot) {
  mConf[static_cast<size_t>(cell)] = conf;
  if (slot >= 0) mPresent |= 1ull << slot;
}

void ResultGenerator::PlaceEgg(int cell, const SymbolCountConf* row) {
  Put(cell, row, TypeSlot(row->type));
  if (mFeatures) {
    mPrize[static_cast<size_t>(cell)] = mFeatures->CalcCarring(PlayingModel);
    mPrizeMask |= 1u << cell;
  }
}

uint64_t ResultGenerator::Candidates(bool targetIsRest) const {
  // Fixed when a pass begins: filler types not on the board yet (1010 always),
  // Wild only for the rest of the board.
  uint64_t cand = mAllGroups & ~(mPresent & ~mTenGroup);
  return targetIsRest ? cand : cand & ~mWildGroup;
}

[[gnu::always_inline]] inline bool ResultGenerator::FillerPass(const Prepared& p, Region& region, bool targetIsRest,
                                                                Utils::Xoshiro256ss& rng) {
  const uint64_t cand = Candidates(targetIsRest);
  // Every candidate group is drawn from in turn, so a group without positive
  // weight among them is a content error whether or not the target fills
  // before it.
  if (uint64_t bad = cand & p.fillerZero) [[unlikely]] {
    Utils::Rng() = rng;
    const auto& g = mTables.FillerGroups()[static_cast<size_t>(std::countr_zero(bad))];
    throw ContentError("replenish_symbol_count", g.rows.front()->id,
                       "the rows of type " + std::to_string(g.type) + " have no positive weight in play model " +
                           ModelName(PlayingModel));
  }
  // Once the target is full, the rows drawn for the later groups place
  // nothing: no draw. Two groups' rows share one generator output (a half
  // each, the upper first); the second half goes unused when the target
  // fills at the first. A group without a look-up table draws by Pick and
  // leaves its half unused (the halves are independent, so the next group's
  // draw is as uniform).
  int left = region.left;
  const int start = left;
  uint64_t present = mPresent;
  uint64_t gm = cand;
  const SymbolCountConf** at = mFillConf.data() + region.pos;  // the next position's row
  const Prepared::FillerDraw* const draws = p.fillerFast.data();
  auto step = [&](uint32_t half) __attribute__((always_inline)) {
    const uint64_t bit = gm & (0 - gm);
    const int gi = std::countr_zero(gm);
    gm ^= bit;
    const Prepared::FillerDraw& f = draws[gi];
    uint32_t rec, row;
    if (f.rec) [[likely]] {
      rec = f.rec[rng.BoundedFrom(half, f.total)];
      row = rec & 0xFFu;
    } else {
      row = Pick(p, p.filler[static_cast<size_t>(gi)], rng);
      rec = FillerRecord(static_cast<uint32_t>(gi), row);
    }
    // The row goes on the next n positions of the region's order. Three
    // are written whatever n is: positions past n are written again by a
    // later row (every position of the order is filled, by a later row, a
    // later pass or the guard, and each row's stores begin where the
    // previous row's cells end) or lie past the order's end, where nothing
    // reads them. One store per position, so that reading a position back
    // takes it from a single store.
    const uint32_t flatRow = f.base + row;
    const SymbolCountConf* const copy = mFillerCopy[flatRow];
    at[0] = copy;
    at[1] = copy;
    at[2] = copy;
    const int appear = static_cast<int>(rec >> 8 & 7u);
    // min without a branch; a row of no cells takes no cell and leaves the
    // group off the board.
    int n = left + ((appear - left) & -static_cast<int>(appear < left));
    if (rec & 0x8000u) [[unlikely]] {
      n = std::min(mFillerRows[flatRow].appear, left);
      // Prizes are drawn from the thread's generator, in the order the
      // cells are taken.
      Utils::Rng() = rng;
      FillerSpecial(flatRow, region.order.data(), static_cast<int>(at - mFillConf.data()), n);
      rng = Utils::Rng();
    }
    present |= n > 0 ? bit : 0;
    at += n;
    left -= n;
  };
  while (gm && left > 0) {
    const uint64_t x = rng();
    step(static_cast<uint32_t>(x >> 32));
    if (!gm || left <= 0) break;
    step(static_cast<uint32_t>(x));
  }
  mPresent = present;
  region.pos = static_cast<int>(at - mFillConf.data());
  region.left = left;
  return start - left > 0;
}

void ResultGenerator::FillerSpecial(uint32_t flatRow, const uint8_t* cells, int pos, int n) {
  for (int t = 3; t < n; ++t) mFillConf[static_cast<size_t>(pos + t)] = mFillerCopy[flatRow];
  if (mFillerRows[flatRow].type == Symbol::Egg && mFeatures)
    for (int t = 0; t < n; ++t) {
      const uint8_t c = cells[pos + t];
      mPrize[c] = mFeatures->CalcCarring(PlayingModel);
      mPrizeMask |= 1u << c;
    }
}

void ResultGenerator::PutFilled(const Region& region, int filled) {
  for (int t = 0; t < filled; ++t) mConf[region.order[static_cast<size_t>(t)]] = mFillConf[static_cast<size_t>(t)];
}

void ResultGenerator::Generate(int ref) {
  Utils::Xoshiro256ss& rng = Utils::Rng();
  const Prepared& p = Prepare(ref);

  // 1. Empty board (the cells are written to the board when every one is set).
  mPresent = 0;

  // 2-3. Bonus row and egg row (Draw-A each).
  const SymbolCountConf* bonusRow = nullptr;
  if (!mTables.BonusWeightRows().empty()) {
    int ct = p.bonusType[Pick(p, p.bonus, rng)];
    if (ct >= 0) bonusRow = mCountTypes[static_cast<size_t>(ct)].rows[Pick(p, p.count[static_cast<size_t>(ct)], rng)];
  }
  const SymbolCountConf* eggRow = nullptr;
  if (mEggType >= 0)
    eggRow = mCountTypes[static_cast<size_t>(mEggType)].rows[Pick(p, p.count[static_cast<size_t>(mEggType)], rng)];

  // 4. Winning line patterns: K distinct patterns, uniformly, in pick order
  // (a partial shuffle of the pattern indexes; any starting order serves).
  const auto& lines = mTables.Lines();
  const int lineCount = static_cast<int>(lines.size());
  int K = std::min(DrawLineCount(p, rng), lineCount);
  mChosenThisSpin.clear();
  for (int i = 0; i < K; ++i) {
    int j = i + static_cast<int>(rng.Bounded(static_cast<uint32_t>(lineCount - i)));
    std::swap(mLinePerm[static_cast<size_t>(i)], mLinePerm[static_cast<size_t>(j)]);
    mChosenThisSpin.push_back(lines[mLinePerm[static_cast<size_t>(i)]]);
  }

  // 5-6. Common symbols of the winning lines: distinct rows by Draw-A
  // without replacement, each with its count row (Draw-A).
  mLineSymbols.clear();
  mRates.clear();
  const int commonRows = static_cast<int>(p.common.size());
  if (K > 0 && commonRows > 0) {
    mCommonLeft.assign(p.common.begin(), p.common.end());
    mCommonTaken.assign(static_cast<size_t>(commonRows), 0);
    for (int pick = 0; pick < K && pick < commonRows; ++pick) {
      uint64_t sum = 0;
      int last = -1, firstLeft = -1;
      for (int i = 0; i < commonRows; ++i) {
        if (mCommonTaken[static_cast<size_t>(i)]) continue;
        if (firstLeft < 0) firstLeft = i;
        if (mCommonLeft[static_cast<size_t>(i)] > 0) {
          sum += static_cast<uint64_t>(mCommonLeft[static_cast<size_t>(i)]);
          last = i;
        }
      }
      int chosen = firstLeft;
      if (sum > 0) {
        uint64_t r = rng.Bounded64(sum + 1);
        uint64_t run = 0;
        chosen = last;  // r == sum
        for (int i = 0; i < commonRows; ++i) {
          if (mCommonTaken[static_cast<size_t>(i)] || mCommonLeft[static_cast<size_t>(i)] <= 0) continue;
          run += static_cast<uint64_t>(mCommonLeft[static_cast<size_t>(i)]);
          if (run > r) {
            chosen = i;
            break;
          }
        }
      }
      mCommonTaken[static_cast<size_t>(chosen)] = 1;
      int ct = mCommonType[static_cast<size_t>(chosen)];
      if (ct < 0) continue;
      const CountType& type = mCountTypes[static_cast<size_t>(ct)];
      uint32_t ri = Pick(p, p.count[static_cast<size_t>(ct)], rng);
      const SymbolCountConf* row = type.rows[ri];
      if (!type.reward[ri])
        throw ContentError("symbol_count", row->id,
                           "no symbol_reward row of type " + std::to_string(row->type) + " for a run of " +
                               std::to_string(row->appear_count));
      mLineSymbols.push_back(row);
      mRates.push_back(type.rate[ri]);
    }
  }

  // 7. Highest rate first (stable insertion sort: small, no allocation).
  const int lineSymbolCount = static_cast<int>(mLineSymbols.size());
  for (int i = 1; i < lineSymbolCount; ++i) {
    const SymbolCountConf* row = mLineSymbols[static_cast<size_t>(i)];
    float rate = mRates[static_cast<size_t>(i)];
    int j = i - 1;
    while (j >= 0 && mRates[static_cast<size_t>(j)] < rate) {
      mRates[static_cast<size_t>(j + 1)] = mRates[static_cast<size_t>(j)];
      mLineSymbols[static_cast<size_t>(j + 1)] = mLineSymbols[static_cast<size_t>(j)];
      --j;
    }
    mRates[static_cast<size_t>(j + 1)] = rate;
    mLineSymbols[static_cast<size_t>(j + 1)] = row;
  }

  // 8-9. Free cells: all but the centre, which is a Wild.
  uint32_t free = kAllCells & ~(1u << kCentre);
  Put(kCentre, &mTables.CentreWildConf(), mWildSlot);  // the first Wild row

  // 10-11. Eggs where the bingo billboard wants them. The centre and cells
  // off the board are never taken from the billboard's lists.
  const std::vector<BoardPos>* fill = nullptr;
  if (mFeatures) {
    mFeatures->CalcAvaiblePos(eggRow ? eggRow->appear_count : 0, ref);
    fill = mFeatures->GetFillPos();
  }
  auto usable = [](BoardPos q) {
    return q.x >= 0 && q.x < GameConst::ColCount && q.y >= 0 && q.y < GameConst::RowCount && !q.IsCentre();
  };
  if (eggRow && mFeatures) {
    if (fill)
      for (BoardPos q : *fill) {
        if (!usable(q)) continue;
        int c = SlotBoard::Index(q.x, q.y);
        // A cell listed twice keeps one egg; its prize would only be drawn
        // again from the same distribution.
        if (!(free & (1u << c))) continue;
        PlaceEgg(c, eggRow);
        free &= ~(1u << c);
      }
    std::vector<BoardPos>& avail = mFeatures->GetAvaiblePos();
    std::erase_if(avail, [&](BoardPos q) { return !usable(q); });
    int size = static_cast<int>(avail.size());
    int n = std::min(eggRow->appear_count, size);
    // n cells of the list, uniformly without replacement (taken out of it);
    // when n covers the whole list every cell gets an egg and no order needs
    // drawing.
    for (int k = 0; k < n; ++k) {
      int j = n == size ? static_cast<int>(avail.size()) - 1
                        : static_cast<int>(rng.Bounded(static_cast<uint32_t>(avail.size())));
      BoardPos q = avail[static_cast<size_t>(j)];
      avail[static_cast<size_t>(j)] = avail.back();
      avail.pop_back();
      int c = SlotBoard::Index(q.x, q.y);
      if (!(free & (1u << c))) continue;  // already an egg (also on the fill list)
      PlaceEgg(c, eggRow);
      free &= ~(1u << c);
    }
  }

  // 12. Symbols of the spin's bonus type on uniformly chosen free cells.
  if (bonusRow && bonusRow->type != Symbol::None) {
    int left = Utils::PopCount32(free);
    int n = std::min(bonusRow->appear_count, left);
    if (n > 0) {
      uint32_t take = 0;
      if (n == left) {
        take = free;  // every free cell: no order to draw
      } else {
        uint32_t rest = free;
        for (int k = 0; k < n; ++k) {
          int c = SelectBit(rest, rng.Bounded(static_cast<uint32_t>(left - k)));
          rest &= ~(1u << c);
          take |= 1u << c;
        }
      }
      free &= ~take;
      int slot = TypeSlot(bonusRow->type);
      for (uint32_t m = take; m; m &= m - 1) {
        int c = std::countr_zero(m);
        if (bonusRow->type == Symbol::Egg)
          PlaceEgg(c, bonusRow);
        else
          Put(c, bonusRow, slot);
      }
    }
  }

  // 13. The free cells by column: x = 0, x = 1 and the rest.
  uint32_t col0 = free & kCol0, col1 = free & kCol1, rest = free & kRestCols;
  if (!free) return;

  // 14a. Winning lines: line symbol i (highest rate first) goes on pattern
  // i of the pick order. The straightforward procedure draws, for each line
  // symbol in turn, one of the patterns not yet used; since the picked
  // patterns are already a uniformly random ordered selection, taking them
  // in pick order gives every assignment the same probability.
  const int placedLines = std::min(lineSymbolCount, K);
  for (int i = 0; i < placedLines; ++i) {
    const SymbolCountConf* row = mLineSymbols[static_cast<size_t>(i)];
    const auto& cells = mLineCells[mLinePerm[static_cast<size_t>(i)]];
    int slot = TypeSlot(row->type);
    int left = row->appear_count;
    for (int x = 0; x < GameConst::ColCount && left > 0; ++x) {
      uint8_t c = cells[static_cast<size_t>(x)];
      if (c == kNoCell || !(free & (1u << c))) continue;  // taken cells are skipped
      Put(c, row, slot);
      uint32_t bit = ~(1u << c);
      free &= bit;
      col0 &= bit;
      col1 &= bit;
      rest &= bit;
      --left;
    }
  }

  // 14b. Filler passes.
  FillRegions(p, col0, col1, rest, rng);
}

void ResultGenerator::FillRegions(const Prepared& p, uint32_t col0, uint32_t col1, uint32_t rest,
                                  Utils::Xoshiro256ss& threadRng) {
  // The passes draw from a copy of the thread's generator held in registers
  // (stores into the board cannot alias it), written back when they end and
  // around every call that draws from the thread's generator itself.
  Utils::Xoshiro256ss rng = threadRng;
  // Column 0 first, then column 1, then the rest. Each pass takes the cells
  // of its target list one uniform pick at a time, so the order in which a
  // column list's cells are filled is a uniformly random order of them: it
  // is drawn once when the list becomes the target (a Fisher-Yates shuffle),
  // and each symbol placed takes the next cells.
  const uint32_t regions[3] = {col0, col1, rest};
  for (int ri = 0; ri < 3; ++ri) {
    uint32_t cellsLeft = regions[ri];
    if (!cellsLeft) continue;
    const bool isRest = ri == 2;
    Region& region = mRegion;
    region.pos = 0;
    // Counted in a local: a byte store into the order may alias the count.
    int count = 0;
    uint8_t* order = region.order.data();
    if (!isRest) {
      // A column: its order from the table, by one draw (none for one cell).
      const uint32_t rows = (cellsLeft >> (GameConst::RowCount * ri)) & 31u;
      count = kColumnOrders.count[rows];
      uint64_t e = kColumnOrders.entry[kColumnOrders.off[rows] + (count > 1 ? rng.Bounded(Utils::detail::kSmallFactorial[count]) : 0)];
      // rows to cells: x * 5 added to the first `count` bytes
      e += (0x0101010101010101ull * static_cast<uint64_t>(GameConst::RowCount * ri)) & ((1ull << (8 * count)) - 1);
      std::memcpy(order, &e, 8);
    } else {
      // The rest's cells (columns 2 to 4, at most 14 cells: the centre is
      // never free) in ascending order as four-bit fields of one word, cell
      // - 10 each, from a table per column; then a Fisher-Yates shuffle of
      // the fields (no memory between the steps), two indices from each
      // generator output.
      static_assert(GameConst::ColCount == 5 && GameConst::RowCount == 5, "the rest is three columns of five");
      constexpr int kRestFirst = 2 * GameConst::RowCount;
      uint64_t perm = 0;
      for (int x = 2; x < GameConst::ColCount; ++x) {
        const uint32_t rows = (cellsLeft >> (GameConst::RowCount * x)) & 31u;
        perm |= kRestColumn.fields[x - 2][rows] << (4 * count);
        count += kColumnOrders.count[rows];
      }
      perm |= ~0ull << (4 * count);  // the fields past the count: 15, the scratch cell less 10
      auto swap = [&perm](int i, uint32_t j) {
        const uint64_t d = ((perm >> (4 * i)) ^ (perm >> (4 * j))) & 15u;
        perm ^= (d << (4 * i)) | (d << (4 * j));
      };
      int i = count - 1;
      for (; i >= 2; i -= 2) {
        const uint64_t x = rng();
        swap(i, rng.BoundedFrom(static_cast<uint32_t>(x >> 32), static_cast<uint32_t>(i + 1)));
        swap(i - 1, rng.BoundedFrom(static_cast<uint32_t>(x), static_cast<uint32_t>(i)));
      }
      if (i == 1) swap(1, rng.Bounded(2));
      // Field t is the cell at position t, less 10; the fields past the
      // count give the scratch cell.
#if defined(__SSE2__)
      const __m128i v = _mm_cvtsi64_si128(static_cast<long long>(perm));
      const __m128i nibble = _mm_set1_epi8(15);
      const __m128i bytes = _mm_unpacklo_epi8(_mm_and_si128(v, nibble), _mm_and_si128(_mm_srli_epi64(v, 4), nibble));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(order), _mm_add_epi8(bytes, _mm_set1_epi8(kRestFirst)));
#else
      for (int t = 0; t < 16; ++t) order[t] = static_cast<uint8_t>(((perm >> (4 * t)) & 15u) + kRestFirst);
#endif
    }
    region.left = count;
    while (region.left > 0) {
      bool placed = false;
      for (int attempt = 0; attempt < kFillerPassAttempts && !placed; ++attempt) {
        placed = FillerPass(p, region, isRest, rng);
        // Retry only when some candidate could place a symbol at all.
        if (!placed && !(Candidates(isRest) & p.fillerCanPlace)) break;
      }
      if (!placed) {
        // Nothing could be placed: the content cannot fill this board. End
        // the generation with type 1010 so that it always finishes.
        const SymbolCountConf& guard = mTables.GuardFillerConf();
        int cells = region.left;
        for (int r2 = ri; r2 < 3; ++r2) {
          uint32_t m = r2 == ri ? 0 : regions[r2];
          cells += Utils::PopCount32(m);
          for (; m; m &= m - 1) Put(std::countr_zero(m), &guard, mGuardSlot);
        }
        PutFilled(region, region.pos);
        for (int i = region.pos; i < region.pos + region.left; ++i) Put(region.order[static_cast<size_t>(i)], &guard, mGuardSlot);
        ++mGuardFills;
        engine::Log::Warn("CalcResult: a filler pass could place nothing; {} cells filled with type {}", cells,
                          guard.type);
        ri = 3;
        break;
      }
    }
    if (ri < 3) {
      // The whole order's length at once (no loop on the count): its
      // positions past the count are the scratch cell, whatever row they
      // hold.
      if (isRest)
        for (int t = 0; t < 16; ++t) mConf[region.order[static_cast<size_t>(t)]] = mFillConf[static_cast<size_t>(t)];
      else
        for (int t = 0; t < GameConst::RowCount; ++t)
          mConf[region.order[static_cast<size_t>(t)]] = mFillConf[static_cast<size_t>(t)];
    }
  }
  threadRng = rng;
}
