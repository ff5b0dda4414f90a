/*
 * Generates a complete 5 by 5 slot board for a spin by weighted random draws from the content
 * tables. CalcResult drives the work: it draws the rows and winning lines, then places the centre
 * Wild, eggs, bonus symbols, line symbols and finally fillers until no cell is free. Weights
 * depend on the total spin count and the play model, so they are cached with the range of spin
 * counts over which they hold. The scratch lists are members reused from spin to spin, and the
 * steps must run in order because later ones read the free cells and the present types left by
 * earlier ones.
 */
#include "reference_generator.h"

#include <algorithm>
#include <limits>
#include <string>

#include "core/save_system.h"
#include "core/service.h"
#include "core/utils.h"
#include "economy/item_presenter.h"
#include "engine/log.h"
#include "slot/config_mgr_for_game_loader_extent.h"
#include "economy/save_keys.h"

namespace {
const char* ModelName(PlayingModelType m) {
  switch (m) {
    case PlayingModelType::Free: return "Free";
    case PlayingModelType::BonusGame: return "BonusGame";
    default: return "Base";
  }
}
bool OnBoard(BoardPos p) { return p.x >= 0 && p.x < 5 && p.y >= 0 && p.y < 5; }
// One bit per cell; 25 cells fit in 32 bits. The position must be on the board, so callers check
// the range first.
constexpr uint32_t Bit(BoardPos p) { return 1u << SlotBoard::Index(p.x, p.y); }
}  // namespace

ReferenceGenerator::ReferenceGenerator(const SlotTables& tables, Features* features)
    : mTables(tables), mFeatures(features) {
  mBoard.ClearAll();
  mWeights.reserve(64);
  mIntWeights.reserve(64);
  mPicks.reserve(64);
  mLinePool.reserve(tables.Lines().size());
  mChosen.reserve(tables.Lines().size());
  mChosenThisSpin.reserve(tables.Lines().size());
  mLineSymbols.reserve(64);
  for (auto* v : {&mFree, &mCol0, &mCol1, &mRest, &mLinePos}) v->reserve(GameConst::CellCount);
  mPresentTypes.reserve(GameConst::CellCount);
  mPassGroups.reserve(tables.FillerGroups().size());
  mRates.reserve(64);
  // One cache per filler group, at the same index as the group in the tables; FillerWeights relies
  // on that match.
  mFillerCaches.resize(tables.FillerGroups().size());
  mOnBoard.assign(kTypeFlags, 0);
}

int ReferenceGenerator::ReadTotalSpinNum() {
  SaveSystem* save = core::ServiceSlot<SaveSystem>::ptr;
  return save ? save->LoadInt(SaveKeys::TotalSpinNum, 0) : 0;
}

// ---- draws ----

const WeightItem* ReferenceGenerator::GetOneByWeight(std::span<const WeightItem> list) {
  if (list.empty()) return nullptr;
  // Only positive weights count; with none, the first item is returned. For weights 2, 0, 3 the
  // sum is 5 and r runs from 0 to 5: 0 and 1 pick the first item, 2 to 5 the third.
  int sum = 0;
  for (const WeightItem& it : list)
    if (it.w > 0) sum += it.w;
  if (sum <= 0) return &list.front();
  int r = Utils::RandomRange(0, sum);
  int run = 0;
  const WeightItem* last = nullptr;
  for (const WeightItem& it : list) {
    if (it.w <= 0) continue;
    run += it.w;
    last = &it;
    if (run > r) return &it;
  }
  return last;  // r == sum: the last positive item
}

// The same draw over bare weights, returning an index: -1 for an empty list, 0 when no weight is
// positive. Callers here check for empty rows first and then use the index directly.
int ReferenceGenerator::DrawA(std::span<const int> weights) {
  if (weights.empty()) return -1;
  int sum = 0;
  for (int w : weights)
    if (w > 0) sum += w;
  if (sum <= 0) return 0;
  int r = Utils::RandomRange(0, sum);
  int run = 0;
  int last = 0;
  for (int i = 0; i < static_cast<int>(weights.size()); ++i) {
    if (weights[i] <= 0) continue;
    run += weights[i];
    last = i;
    if (run > r) return i;
  }
  return last;  // r == sum: the last positive item
}

// ---- weight caches ----

void ReferenceGenerator::Open(WeightCache& c) const {
  // Starts with an unlimited range of spin counts. Bound then narrows it for each factor list that
  // goes into the weights.
  c.key = ModelKey();
  c.lo = -std::numeric_limits<double>::infinity();
  c.hi = std::numeric_limits<double>::infinity();
  c.w.clear();
}

// Narrows the range to the nearest thresholds on either side of mRef, since factors change only
// there. With thresholds 0, 100 and 500 and mRef at 120, lo becomes 100 and hi 500, so the weights
// hold from 100 up to but not including 500.
void ReferenceGenerator::Bound(WeightCache& c, const FactorList& list) const {
  for (const auto& pair : list) {
    if (pair.size() < 2) continue;
    double t = pair[0];
    if (t <= mRef)
      c.lo = std::max(c.lo, t);
    else
      c.hi = std::min(c.hi, t);
  }
}

// Gives one weight per row, in row order, so that a drawn index can be applied to rows. The list
// belongs to the cache and is rebuilt in place; read it before asking for weights again.
const std::vector<int>& ReferenceGenerator::CountWeights(int type, std::span<const SymbolCountConf* const> rows) {
  WeightCache* c = nullptr;
  for (auto& [t, cache] : mCountCaches)
    if (t == type) c = &cache;
  if (!c) c = &mCountCaches.emplace_back(type, WeightCache{}).second;
  if (Valid(*c)) return c->w;
  Open(*c);
  for (const SymbolCountConf* r : rows) {
    // The skill takes precedence over the play model, so eggs use the epic columns even in Free.
    // BonusGame has no branch here and falls through to the base columns. Each branch must bound
    // the cache with the same factor list it weighs with, or the cached weights would outlive a
    // threshold.
    if (Skill_1_activated && r->type == Symbol::Egg) {
      Bound(*c, r->weight_factor_epic);
      c->w.push_back(EffectiveWeight(r->weight_epic, GetFactor(mRef, r->weight_factor_epic)));
    } else if (PlayingModel == PlayingModelType::Free) {
      Bound(*c, r->weight_factor_free);
      c->w.push_back(EffectiveWeight(r->weight_free, GetFactor(mRef, r->weight_factor_free)));
    } else {
      Bound(*c, r->weight_factor);
      c->w.push_back(EffectiveWeight(r->weight, GetFactor(mRef, r->weight_factor)));
    }
  }
  return c->w;
}

const std::vector<int>& ReferenceGenerator::BonusWeights() {
  if (Valid(mBonusCache)) return mBonusCache.w;
  Open(mBonusCache);
  for (const SymbolWeightConf* r : mTables.BonusWeightRows()) mBonusCache.w.push_back(ModelWeight(*r, mBonusCache));
  return mBonusCache.w;
}

const std::vector<int>& ReferenceGenerator::LineCountWeights() {
  if (Valid(mLineCountCache)) return mLineCountCache.w;
  Open(mLineCountCache);
  for (const LineCountConf* r : mTables.PaylineCountRows()) mLineCountCache.w.push_back(ModelWeight(*r, mLineCountCache));
  return mLineCountCache.w;
}

const std::vector<int>& ReferenceGenerator::CommonWeights() {
  // Always the base set, whatever the play model.
  if (Valid(mCommonCache)) return mCommonCache.w;
  Open(mCommonCache);
  for (const SymbolWeightConf* r : mTables.CommonWeightRows()) {
    // The bounds come from the same thresholds that GetCommonFactor compares, though that function
    // picks its factor differently from GetFactor.
    Bound(mCommonCache, r->weight_factor);
    mCommonCache.w.push_back(EffectiveWeight(r->weight, GetCommonFactor(mRef, r->weight_factor)));
  }
  return mCommonCache.w;
}

const std::vector<int>& ReferenceGenerator::FillerWeights(size_t group) {
  WeightCache& c = mFillerCaches[group];
  if (Valid(c)) return c.w;
  Open(c);
  for (const ReplenishSymbolCountConf* r : mTables.FillerGroups()[group].rows) c.w.push_back(ModelWeight(*r, c));
  return c.w;
}

// Draws without replacement and uses up list. The result is shorter than num if the items run out.
// Items without a positive weight are still taken once the positive ones are gone, from the front,
// because GetOneByWeight falls back to the first item.
void ReferenceGenerator::GetSeveralByWeight(int num, std::vector<WeightItem>& list, std::vector<int>& out) {
  out.clear();
  while (static_cast<int>(out.size()) < num && !list.empty()) {
    const WeightItem* p = GetOneByWeight(list);
    // p points into list, so its order has to be read before the erase shifts the elements.
    out.push_back(p->order);
    list.erase(list.begin() + (p - list.data()));
  }
}

float ReferenceGenerator::GetFactor(int num, const FactorList& list) { return StandardFactor(list, num, 1.0); }

float ReferenceGenerator::GetCommonFactor(int num, const FactorList& list) {
  float f = 1.0f;
  // Walks backwards and overwrites, so the earliest pair in the list whose threshold has been
  // reached wins. For {0, 1.5}, {100, 2} and num 120 the result is 1.5, not 2; with no match it is
  // 1.
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (it->size() >= 2 && (*it)[0] <= static_cast<float>(num)) f = (*it)[1];
  return f;
}

int ReferenceGenerator::CalcWeightByPlayingModel(int reference, int weight, const FactorList& weight_factor,
                                              int weight_epic, const FactorList& weight_factor_epic,
                                              int weight_free, const FactorList& weight_factor_free,
                                              float coefficient) const {
  // BonusGame reads the epic columns; any model other than Free and BonusGame reads the base ones.
  switch (PlayingModel) {
    case PlayingModelType::Free:
      return EffectiveWeight(weight_free, StandardFactor(weight_factor_free, reference, coefficient));
    case PlayingModelType::BonusGame:
      return EffectiveWeight(weight_epic, StandardFactor(weight_factor_epic, reference, coefficient));
    default: return EffectiveWeight(weight, StandardFactor(weight_factor, reference, coefficient));
  }
}

const SymbolCountConf* ReferenceGenerator::CalcSymbolCount(int type) {
  // Within CalcResult the spin count is already fixed, so all draws of one board use the same
  // value; a call from outside reads the current count.
  if (!mInGeneration) mRef = ReadTotalSpinNum();
  auto rows = mTables.CountRowsByType(type);
  if (rows.empty()) return nullptr;
  return rows[DrawA(CountWeights(type, rows))];
}

const SymbolCountConf* ReferenceGenerator::CalcBonusTypeAndCount() {
  if (!mInGeneration) mRef = ReadTotalSpinNum();
  const auto& rows = mTables.BonusWeightRows();
  if (rows.empty()) return nullptr;
  // Two draws: first the type by its weight, then one of that type's count rows. Null if the type
  // has no count rows.
  return CalcSymbolCount(rows[DrawA(BonusWeights())]->type);
}

int ReferenceGenerator::GetLineCount(int type) {
  if (!mInGeneration) mRef = ReadTotalSpinNum();
  mIntWeights.clear();
  // Used only to name a row in the error. Unlike DrawA, a table without a positive weight is not
  // given a default here but raises ContentError.
  const LineCountConf* first = nullptr;
  // Payline rows are indexed; other types are rare and walk the table.
  if (type == LineCountConf::Payline) {
    int idx = ItemPresenter::randomByWeight(LineCountWeights());
    if (idx >= 0) return mTables.PaylineCountRows()[idx]->count;
    if (!mTables.PaylineCountRows().empty()) first = mTables.PaylineCountRows().front();
  } else {
    std::vector<const LineCountConf*> rows;
    for (const auto& [id, r] : mTables.lineCountTable())
      if (r.type == type) rows.push_back(&r);
    for (const LineCountConf* r : rows) mIntWeights.push_back(CalcWeightByPlayingModel(mRef, *r));
    int idx = ItemPresenter::randomByWeight(mIntWeights);
    if (idx >= 0) return rows[idx]->count;
    if (!rows.empty()) first = rows.front();
  }
  throw ContentError("line_count", first ? first->id : "type " + std::to_string(type),
                     std::string("no row of type ") + std::to_string(type) + " has a positive weight in play model " +
                         ModelName(PlayingModel) + " at TotalSpinNum " + std::to_string(mRef));
}

// ---- positions ----

BoardPos ReferenceGenerator::PopPos(std::vector<BoardPos>& list) {
  // Both bounds are inclusive, and the list must not be empty; callers cap their loops at its
  // size. Erasing keeps the order of the remaining positions.
  int i = Utils::RandomRange(0, static_cast<int>(list.size()) - 1);
  BoardPos p = list[i];
  list.erase(list.begin() + i);
  return p;
}

// Collects the line's free cells from left to right, skipping taken ones instead of stopping at
// them. A line through the centre yields columns 0, 1, 3 and 4, so a run of 3 fills 0, 1 and 3
// around the Wild.
void ReferenceGenerator::GetPosByLine(const LineConf& line, std::vector<BoardPos>& out) const {
  out.clear();
  for (int x = 0; x < GameConst::ColCount; ++x) {
    int y = line.Row(x);
    if (y < 0 || y >= GameConst::RowCount) continue;
    BoardPos p{x, y};
    if ((mFreeMask & Bit(p)) && mBoard.IsEmpty(x, y)) out.push_back(p);
  }
}

void ReferenceGenerator::RemoveFrom(std::vector<BoardPos>& list, BoardPos p) {
  auto it = std::find(list.begin(), list.end(), p);
  if (it != list.end()) list.erase(it);
}

// Keeps mFree and mFreeMask in step. The mask test makes a repeated removal harmless and avoids
// searching the list for a position already taken.
void ReferenceGenerator::RemoveFree(BoardPos p) {
  if (!(mFreeMask & Bit(p))) return;
  mFreeMask &= ~Bit(p);
  RemoveFrom(mFree, p);
}

// Also used for bonus rows of type Egg, so eggRow is not necessarily the spin's egg row. It must
// not be null. Each egg gets its own carring when features are present.
void ReferenceGenerator::PlaceEgg(int x, int y, const SymbolCountConf* eggRow) {
  mBoard.Set(x, y, eggRow->type, eggRow);
  MarkType(eggRow->type);
  if (mFeatures) mBoard.At(x, y).carring = mFeatures->CalcCarring(PlayingModel);
}

// ---- generation ----

void ReferenceGenerator::ClearResult() { mBoard.ClearAll(); }

SymbolInfo ReferenceGenerator::CalcResultSymbolDuringRolling(PlayingModelType model) const {
  const std::vector<SymbolInfo>& pool = model == PlayingModelType::Free   ? mTables.FreePool()
                                        : model == PlayingModelType::Base ? mTables.BasePool()
                                                                          : mTables.EpicPool();
  // An empty pool yields a default SymbolInfo, since there is no entry to draw.
  if (pool.empty()) return SymbolInfo{};
  return pool[Utils::RandomRange(0, static_cast<int>(pool.size()) - 1)];
}

bool ReferenceGenerator::FillerPass(std::vector<BoardPos>& target, bool targetIsRest) {
  // The candidate groups are fixed when the pass begins.
  mPassGroups.clear();
  const auto& all = mTables.FillerGroups();
  for (size_t i = 0; i < all.size(); ++i) {
    // Types already on the board are left out, except Symbol_10, which may repeat from pass to
    // pass. Wild is allowed only when filling columns 2 to 4. Because the choice is made before
    // anything is placed, a type placed in this pass does not rule out a later group.
    if (all[i].type != Symbol::Symbol_10 && TypeOnBoard(all[i].type)) continue;
    if (all[i].type == Symbol::Wild && !targetIsRest) continue;
    mPassGroups.push_back(i);
  }
  int placed = 0;
  for (size_t gi : mPassGroups) {
    const SlotTables::FillerGroup& g = all[gi];
    int idx = ItemPresenter::randomByWeight(FillerWeights(gi));
    if (idx < 0)
      throw ContentError("replenish_symbol_count", g.rows.front()->id,
                         "the rows of type " + std::to_string(g.type) + " have no positive weight in play model " +
                             ModelName(PlayingModel) + " at TotalSpinNum " + std::to_string(mRef));
    const ReplenishSymbolCountConf& row = *g.rows[idx];
    const SymbolCountConf* copy = g.copies[idx];
    // Capped by the cells left, so groups after the target is full place nothing, though they
    // still draw a row and can still throw. A row with a count of 0 also places nothing, which is
    // how a whole pass can return false.
    int n = std::min(row.appear_count, static_cast<int>(target.size()));
    for (int k = 0; k < n; ++k) {
      BoardPos p = PopPos(target);
      mBoard.Set(p.x, p.y, row.type, copy);
      MarkType(row.type);
      if (row.type == Symbol::Egg && mFeatures) mBoard.At(p.x, p.y).carring = mFeatures->CalcCarring(PlayingModel);
    }
    placed += std::max(n, 0);
  }
  return placed > 0;
}

void ReferenceGenerator::CalcResult() {
  mRef = ReadTotalSpinNum();
  // Clears the flag on any exit, including a ContentError thrown midway. If it stayed set, later
  // outside calls to CalcSymbolCount or GetLineCount would keep using an old spin count.
  struct InGeneration {
    bool& flag;
    explicit InGeneration(bool& f) : flag(f) { flag = true; }
    ~InGeneration() { flag = false; }
  } inGeneration(mInGeneration);

  // 1. Empty board.
  mBoard.ClearAll();
  // Resets just the flags the previous board set, so it must come before mPresentTypes is cleared.
  // Types outside the flag array have no flag to reset.
  for (int t : mPresentTypes)
    if (t >= 0 && t < kTypeFlags) mOnBoard[t] = 0;
  mPresentTypes.clear();

  // 2-3. Bonus row and egg row.
  const SymbolCountConf* bonusRow = CalcBonusTypeAndCount();
  const SymbolCountConf* eggRow = CalcSymbolCount(Symbol::Egg);

  // 4. Winning line patterns; the target is redrawn at every check.
  const auto& lines = mTables.Lines();
  mLinePool.assign(lines.begin(), lines.end());
  mChosen.clear();
  while (true) {
    // The loop ends at the first target that does not exceed the lines chosen so far. Targets of
    // 2, 3 and 1 give two lines: 0 < 2 adds one, 1 < 3 adds another, 2 < 1 stops.
    int target = GetLineCount(LineCountConf::Payline);
    int chosen = static_cast<int>(mChosen.size());
    if (!(chosen < target && chosen < static_cast<int>(lines.size()))) break;
    int i = Utils::RandomRange(0, static_cast<int>(mLinePool.size()) - 1);
    mChosen.push_back(mLinePool[i]);
    mLinePool.erase(mLinePool.begin() + i);
  }

  // Step 14 removes lines from mChosen as it uses them, so the full choice is kept here.
  mChosenThisSpin.assign(mChosen.begin(), mChosen.end());

  // 5-6. Common symbols of the winning lines, distinct types.
  const auto& common = mTables.CommonWeightRows();
  const std::vector<int>& commonWeights = CommonWeights();
  mWeights.clear();
  // The order field carries the row index, which lets each pick be mapped back to its row in
  // common.
  for (size_t i = 0; i < common.size(); ++i) mWeights.push_back({commonWeights[i], static_cast<int>(i)});
  GetSeveralByWeight(static_cast<int>(mChosen.size()), mWeights, mPicks);
  mLineSymbols.clear();
  for (int pick : mPicks)
    if (const SymbolCountConf* row = CalcSymbolCount(common[pick]->type)) mLineSymbols.push_back(row);

  // 7. Highest rate first (insertion sort: small, stable, no allocation).
  int lineSymbolCount = static_cast<int>(mLineSymbols.size());
  mRates.resize(mLineSymbols.size());
  float* rates = mRates.data();
  for (int i = 0; i < lineSymbolCount; ++i) {
    const SymbolCountConf& row = *mLineSymbols[i];
    // The rate depends on both type and run length. A missing reward row stops generation here,
    // before any symbol is on the board.
    const SymbolRewardConf* reward = mTables.GetSymbolReward(row.type, row.appear_count);
    if (!reward)
      throw ContentError("symbol_count", row.id,
                         "no symbol_reward row of type " + std::to_string(row.type) + " for a run of " +
                             std::to_string(row.appear_count));
    rates[i] = reward->rate;
  }
  // Rates and symbols are moved together to stay parallel. Rates 2, 5, 3 become 5, 2, 3 and then
  // 5, 3, 2; the strict comparison keeps equal rates in drawn order. Higher-paying symbols thus
  // get the first claim on line cells.
  for (int i = 1; i < lineSymbolCount; ++i) {
    const SymbolCountConf* row = mLineSymbols[i];
    float rate = rates[i];
    int j = i - 1;
    while (j >= 0 && rates[j] < rate) {
      rates[j + 1] = rates[j];
      mLineSymbols[j + 1] = mLineSymbols[j];
      --j;
    }
    rates[j + 1] = rate;
    mLineSymbols[j + 1] = row;
  }

  // 8. Free list: every position but the centre, column-major.
  mFree.clear();
  mFreeMask = 0;
  for (int x = 0; x < GameConst::ColCount; ++x)
    for (int y = 0; y < GameConst::RowCount; ++y) {
      if (x == GameConst::CentreX && y == GameConst::CentreY) continue;
      mFree.push_back({x, y});
      mFreeMask |= Bit({x, y});
    }

  // 9. The centre Wild.
  mBoard.Set(GameConst::CentreX, GameConst::CentreY, Symbol::Wild, &mTables.CentreWildConf());
  MarkType(Symbol::Wild);

  // 10-11. Eggs where the bingo billboard wants them.
  const std::vector<BoardPos>* fill = nullptr;
  if (mFeatures) {
    // Called even without an egg row, with a count of 0. The fill list it leads to may be null.
    mFeatures->CalcAvaiblePos(eggRow ? eggRow->appear_count : 0, mRef);
    fill = mFeatures->GetFillPos();
  }
  if (eggRow && mFeatures) {
    if (fill)
      for (BoardPos p : *fill) {
        if (p.IsCentre() || !OnBoard(p)) continue;
        PlaceEgg(p.x, p.y, eggRow);
        RemoveFree(p);
      }
    // This is the features' own list, not a copy: it is filtered and used up here. The egg row's
    // count limits only these eggs; those from the fill list above come on top of it.
    std::vector<BoardPos>& avail = mFeatures->GetAvaiblePos();
    std::erase_if(avail, [](BoardPos p) { return p.IsCentre() || !OnBoard(p); });
    int n = std::min(eggRow->appear_count, static_cast<int>(avail.size()));
    for (int k = 0; k < n; ++k) {
      BoardPos p = PopPos(avail);
      PlaceEgg(p.x, p.y, eggRow);
      RemoveFree(p);
    }
  }

  // 12. Symbols of the spin's bonus type.
  if (bonusRow && bonusRow->type != Symbol::None) {
    int n = std::min(bonusRow->appear_count, static_cast<int>(mFree.size()));
    for (int k = 0; k < n; ++k) {
      BoardPos p = PopPos(mFree);
      // PopPos has already taken the position out of mFree, so only the mask is left to update.
      mFreeMask &= ~Bit(p);
      if (bonusRow->type == Symbol::Egg) {
        PlaceEgg(p.x, p.y, bonusRow);
      } else {
        mBoard.Set(p.x, p.y, bonusRow->type, bonusRow);
        MarkType(bonusRow->type);
      }
    }
  }

  // 13. Split the free list by column.
  mCol0.clear();
  mCol1.clear();
  mRest.clear();
  // From here on the three column lists decide when the board is full. Fillers leave mFree and its
  // mask untouched, which is why GetPosByLine also asks the board whether a cell is empty.
  for (BoardPos p : mFree) (p.x == 0 ? mCol0 : p.x == 1 ? mCol1 : mRest).push_back(p);

  // 14. Winning lines first, then filler passes column by column.
  size_t nextLineSymbol = 0;
  while (!mCol0.empty() || !mCol1.empty() || !mRest.empty()) {
    // Pairs each symbol, best rate first, with a random line, until either runs out.
    // nextLineSymbol is not reset, so this happens only on the first turn of the outer loop,
    // before any filler.
    while (nextLineSymbol < mLineSymbols.size() && !mChosen.empty()) {
      const SymbolCountConf& row = *mLineSymbols[nextLineSymbol++];
      int i = Utils::RandomRange(0, static_cast<int>(mChosen.size()) - 1);
      const LineConf* line = mChosen[i];
      mChosen.erase(mChosen.begin() + i);
      GetPosByLine(*line, mLinePos);
      int n = std::min(row.appear_count, static_cast<int>(mLinePos.size()));
      for (int k = 0; k < n; ++k) {
        BoardPos p = mLinePos[k];
        mBoard.Set(p.x, p.y, row.type, &row);
        MarkType(row.type);
        RemoveFree(p);
        RemoveFrom(p.x == 0 ? mCol0 : p.x == 1 ? mCol1 : mRest, p);
      }
    }
    // The line symbols may have taken the last cells; without this check the filler would run on
    // an empty target and end in the guard fill.
    if (mCol0.empty() && mCol1.empty() && mRest.empty()) break;

    std::vector<BoardPos>& target = !mCol0.empty() ? mCol0 : !mCol1.empty() ? mCol1 : mRest;
    bool placed = false;
    // A pass can place nothing when the drawn rows have no count, so it is retried with fresh
    // draws. Comparing the address with mRest tells FillerPass whether Wild is allowed.
    for (int attempt = 0; attempt < ResultGenerator::kFillerPassAttempts && !placed; ++attempt)
      placed = FillerPass(target, &target == &mRest);
    if (!placed) {
      // Nothing could be placed: the content cannot fill this board. End the
      // generation with type 1010 so that it always finishes.
      const SymbolCountConf& guard = mTables.GuardFillerConf();
      // Counted before the lists are cleared, for the warning. Clearing all three is what ends the
      // outer loop.
      int cells = static_cast<int>(mCol0.size() + mCol1.size() + mRest.size());
      for (auto* list : {&mCol0, &mCol1, &mRest}) {
        for (BoardPos p : *list) mBoard.Set(p.x, p.y, guard.type, &guard);
        list->clear();
      }
      ++mGuardFills;
      engine::Log::Warn("CalcResult: a filler pass could place nothing; {} cells filled with type {}", cells,
                        guard.type);
    }
  }
}
