/*
 * Turns the loaded slot tables into look-up indexes, all in one constructor pass; afterwards the
 * methods only read. Most indexes hold pointers to table rows, while filler rows are also copied
 * so that groups can hand out plain count rows. Reward look-ups use a dense cache filled here by
 * the same linear scan that serves keys outside it.
 */
#include "slot/slot_tables.h"

#include "slot/config_mgr_for_game_loader_extent.h"

SlotTables::SlotTables(ConfigMgr& config) {
  using X = ConfigMgrForGameLoaderExtent;
  mWeight = &X::GetSymbolWeightConf(config);
  mCount = &X::GetSymbolCountConf(config);
  mFiller = &X::GetReplenishSymbolCountConf(config);
  mReward = &X::GetSymbolRewardConf(config);
  mLine = &X::GetLineConfs(config);
  mLineCount = &X::GetLineCountConf(config);

  for (const auto& [id, row] : *mCount) {
    Add(mCountByType, row.type, &row);
    // Rows of type None are still found by type but enter no pool.
    if (row.type == Symbol::None) continue;
    SymbolInfo s;
    s.type = row.type;
    s.conf = &row;
    // Each row adds its own entry, so a type with three count rows appears three times in a pool.
    // A Wild row joins the base and free pools but not the epic one.
    if (row.type != Symbol::Egg && row.type != Symbol::FreeAdd) mBasePool.push_back(s);
    if (row.type != Symbol::Scatter) mFreePool.push_back(s);
    if (row.type != Symbol::Scatter && row.type != Symbol::Wild && row.type != Symbol::Egg &&
        row.type != Symbol::FreeAdd)
      mEpicPool.push_back(s);
  }
  for (const auto& [id, row] : *mReward) Add(mRewardByType, row.type, &row);
  // Slot -1 marks a type without reward rows, which the look-up answers with nullptr.
  mRewardSlot.assign(kFastTypes, -1);
  for (const auto& e : mRewardByType) {
    if (e.type < 0 || e.type >= kFastTypes) continue;
    mRewardSlot[e.type] = static_cast<int16_t>(mRewardFast.size());
    mRewardFast.push_back({});
    // Needs mRewardByType complete, since the scan reads it; a run length without a row is cached
    // as nullptr.
    for (int n = 0; n <= kFastRun; ++n) mRewardFast.back()[n] = ScanSymbolReward(e.type, n);
  }
  for (const auto& [id, row] : *mWeight) {
    if (row.type >= 1001 && row.type <= 1999) mCommonWeights.push_back(&row);
    if (row.type >= 0 && row.type <= 999) mBonusWeights.push_back(&row);
  }
  for (const auto& [id, row] : *mLineCount)
    if (row.type == LineCountConf::Payline) mPaylineCounts.push_back(&row);
  for (const auto& [id, row] : *mLine) mLines.push_back(&row);

  // Filler copies first (their addresses must stay put), then the groups.
  mFillerCopies.reserve(mFiller->size());
  for (const auto& [id, row] : *mFiller) {
    Add(mFillerByType, row.type, &row);
    mFillerCopies.push_back(static_cast<const SymbolCountConf&>(row));
  }
  size_t i = 0;
  // Index i pairs each row with its copy, so both filler loops must visit the same rows in the
  // same order.
  for (const auto& [id, row] : *mFiller) {
    FillerGroup* g = nullptr;
    for (auto& e : mFillerGroups)
      if (e.type == row.type) g = &e;
    if (!g) {
      mFillerGroups.push_back({row.type, {}, {}});
      g = &mFillerGroups.back();
    }
    g->rows.push_back(&row);
    g->copies.push_back(&mFillerCopies[i]);
    ++i;
  }

  // Each later match overrides the weaker fallback before it, so mGuardConf is never null when
  // dereferenced.
  mBareGuardConf.type = Symbol::Symbol_10;
  mGuardConf = &mBareGuardConf;
  auto countRows = CountRowsByType(Symbol::Symbol_10);
  if (!countRows.empty()) mGuardConf = countRows.front();
  for (const auto& g : mFillerGroups)
    if (g.type == Symbol::Symbol_10 && !g.copies.empty()) {
      mGuardConf = g.copies.front();
      break;
    }
}

std::span<const SymbolCountConf* const> SlotTables::CountRowsByType(int type) const {
  return Find(mCountByType, type);
}
std::span<const ReplenishSymbolCountConf* const> SlotTables::FillerRowsByType(int type) const {
  return Find(mFillerByType, type);
}
std::span<const SymbolRewardConf* const> SlotTables::RewardRowsByType(int type) const {
  return Find(mRewardByType, type);
}

const SymbolRewardConf* SlotTables::ScanSymbolReward(int type, int num) const {
  for (const SymbolRewardConf* r : RewardRowsByType(type))
    if (r->gain_num == num) return r;
  return nullptr;
}

const SymbolCountConf& SlotTables::CentreWildConf() const {
  auto rows = CountRowsByType(Symbol::Wild);
  // Checked on call, so tables without a Wild row still construct.
  if (rows.empty()) throw ContentError("symbol_count", "type 3", "no row of type 3 (Wild) for the centre cell");
  return *rows.front();
}
