#pragma once
// The slot tables and the indexes built from them once, in table order:
// symbol-count rows by type, filler rows by type (and grouped by type in order
// of first appearance), reward rows by type, the common-symbol weight rows,
// the bonus-type weight rows, the payline line-count rows, the line patterns
// and the three rolling pools. Shared read-only by the result generator and
// the payline evaluator (and by every simulator thread, since the tables are
// cached for the process). The indexes point into the loaded tables: build a
// new SlotTables after reloading a table (ConfigMgr::LoadConfig).
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/config_mgr.h"
#include "slot/slot_records.h"

class SlotTables {
 public:
  // Reads the tables through `config` and builds the indexes. Throws
  // ContentError when a table cannot be loaded.
  explicit SlotTables(ConfigMgr& config);
  SlotTables(const SlotTables&) = delete;
  SlotTables& operator=(const SlotTables&) = delete;

  // "symbol_count" rows of a type, table order (empty when none).
  std::span<const SymbolCountConf* const> CountRowsByType(int type) const;
  // "replenish_symbol_count" rows of a type, table order.
  std::span<const ReplenishSymbolCountConf* const> FillerRowsByType(int type) const;
  // "symbol_reward" rows of a type, table order.
  std::span<const SymbolRewardConf* const> RewardRowsByType(int type) const;
  // The first reward row of `type` whose gain_num is `num`, or nullptr.
  const SymbolRewardConf* GetSymbolReward(int type, int num) const {
    if (type >= 0 && type < kFastTypes && num >= 0 && num <= kFastRun) {
      int slot = mRewardSlot[type];
      return slot < 0 ? nullptr : mRewardFast[slot][num];
    }
    return ScanSymbolReward(type, num);
  }

  // "symbol_weight" rows with 1001 <= type <= 1999, table order.
  const std::vector<const SymbolWeightConf*>& CommonWeightRows() const { return mCommonWeights; }
  // "symbol_weight" rows with 0 <= type <= 999, table order.
  const std::vector<const SymbolWeightConf*>& BonusWeightRows() const { return mBonusWeights; }
  // "line_count" rows of type Payline, table order.
  const std::vector<const LineCountConf*>& PaylineCountRows() const { return mPaylineCounts; }
  // All "line" patterns, table order.
  const std::vector<const LineConf*>& Lines() const { return mLines; }

  // The filler rows grouped by type, groups in order of first appearance.
  struct FillerGroup {
    int type = 0;
    std::vector<const ReplenishSymbolCountConf*> rows;
    std::vector<const SymbolCountConf*> copies;  // SymbolCountConf copy of each row, same order
  };
  const std::vector<FillerGroup>& FillerGroups() const { return mFillerGroups; }

  // The first "symbol_count" row of type Wild; ContentError when there is none.
  const SymbolCountConf& CentreWildConf() const;
  // The count row given to cells filled by the generation guard (type 1010):
  // the first filler copy of type 1010, else the first count row of that type,
  // else a bare row of that type.
  const SymbolCountConf& GuardFillerConf() const { return *mGuardConf; }

  // The rolling pools (type and count row only), one entry per "symbol_count"
  // row of non-zero type: Base without 3001/4001, Free without 2, Epic
  // without 2, 3, 3001 and 4001.
  const std::vector<SymbolInfo>& BasePool() const { return mBasePool; }
  const std::vector<SymbolInfo>& FreePool() const { return mFreePool; }
  const std::vector<SymbolInfo>& EpicPool() const { return mEpicPool; }

  const SymbolCountTable& countTable() const { return *mCount; }
  const ReplenishSymbolCountTable& fillerTable() const { return *mFiller; }
  const SymbolRewardTable& rewardTable() const { return *mReward; }
  const SymbolWeightTable& weightTable() const { return *mWeight; }
  const LineTable& lineTable() const { return *mLine; }
  const LineCountTable& lineCountTable() const { return *mLineCount; }

 private:
  template <class R>
  struct ByType {
    int type;
    std::vector<const R*> rows;
  };
  template <class R>
  static std::span<const R* const> Find(const std::vector<ByType<R>>& index, int type) {
    for (const auto& e : index)
      if (e.type == type) return e.rows;
    return {};
  }
  template <class R>
  static void Add(std::vector<ByType<R>>& index, int type, const R* row) {
    for (auto& e : index)
      if (e.type == type) {
        e.rows.push_back(row);
        return;
      }
    index.push_back({type, {row}});
  }

  static constexpr int kFastTypes = 4096;
  static constexpr int kFastRun = 5;
  const SymbolRewardConf* ScanSymbolReward(int type, int num) const;

  // Direct reward look-up for types below kFastTypes and runs up to 5.
  std::vector<int16_t> mRewardSlot;
  std::vector<std::array<const SymbolRewardConf*, kFastRun + 1>> mRewardFast;

  const SymbolWeightTable* mWeight = nullptr;
  const SymbolCountTable* mCount = nullptr;
  const ReplenishSymbolCountTable* mFiller = nullptr;
  const SymbolRewardTable* mReward = nullptr;
  const LineTable* mLine = nullptr;
  const LineCountTable* mLineCount = nullptr;

  std::vector<ByType<SymbolCountConf>> mCountByType;
  std::vector<ByType<ReplenishSymbolCountConf>> mFillerByType;
  std::vector<ByType<SymbolRewardConf>> mRewardByType;
  std::vector<const SymbolWeightConf*> mCommonWeights;
  std::vector<const SymbolWeightConf*> mBonusWeights;
  std::vector<const LineCountConf*> mPaylineCounts;
  std::vector<const LineConf*> mLines;
  std::vector<FillerGroup> mFillerGroups;
  std::vector<SymbolCountConf> mFillerCopies;  // owns the copies the groups point to
  SymbolCountConf mBareGuardConf;
  const SymbolCountConf* mGuardConf = nullptr;
  std::vector<SymbolInfo> mBasePool, mFreePool, mEpicPool;
};
