#pragma once
// Look-ups of the slot tables on the configuration service. Whole tables
// come back as the cached KeyedTable (file order); a missing id throws
// ContentError naming the table and the id.
#include <string>
#include <string_view>
#include <vector>

#include "core/config_mgr.h"
#include "core/const_settings.h"
#include "core/sections.h"
#include "features/train_carring.h"
#include "slot/slot_records.h"

class ConfigMgrForGameLoaderExtent {
 public:
  static const SymbolWeightTable& GetSymbolWeightConf(ConfigMgr& config);
  static const SymbolCountTable& GetSymbolCountConf(ConfigMgr& config);
  static const ReplenishSymbolCountTable& GetReplenishSymbolCountConf(ConfigMgr& config);
  static const SymbolRewardTable& GetSymbolRewardConf(ConfigMgr& config);
  static const LineTable& GetLineConfs(ConfigMgr& config);
  static const LineCountTable& GetLineCountConf(ConfigMgr& config);
  static const ConstValueTable& GetConstValueConf(ConfigMgr& config);

  // One "const_value" row; ContentError when the id is missing.
  static const ConstValueConf& GetConstValueConfById(ConfigMgr& config, std::string_view id);
  // The "symbol_count" rows of `type`, in table order (empty when none).
  static std::vector<const SymbolCountConf*> GetSymbolCountByType(ConfigMgr& config, int type);
  // The egg prize table "train_carring".
  static const TrainCarringTable& GetTrainCarringConfs(ConfigMgr& config);

  // Typed "const_value" readers (core/const_number.h); ContentError naming
  // the id when the value is not a number within the setting's range.
  static int GetConstInt(ConfigMgr& config, const ConstSettings::Numeric& setting);
  static float GetConstFloat(ConfigMgr& config, const ConstSettings::Numeric& setting);
  static float GetConstFloat(ConfigMgr& config, std::string_view id, core::NumberRange range);
  // A comma-separated list of numbers ("bet_list").
  static std::vector<float> GetConstFloatList(ConfigMgr& config, const ConstSettings::Numeric& setting);
  // A JSON value held in the text ("free_spin", "bingo_time").
  static nlohmann::json GetConstJson(ConfigMgr& config, std::string_view id);
};

// The standard factor lookup: the pairs [threshold, factor] are examined
// from the last to the first; the first whose threshold x coefficient is at
// most the reference gives the factor; 1 when none qualifies or the list is
// empty.
inline float StandardFactor(const FactorList& list, double reference, double coefficient = 1.0,
                            core::SectionSource src = {"slot table", ""}) {
  return core::LastSection(
             list, reference, [coefficient](float t) { return static_cast<double>(t) * coefficient; }, src)
      .value_or(1.0f);
}

// The effective weight: the float product truncated toward zero.
inline int EffectiveWeight(int weight, float factor) { return static_cast<int>(factor * static_cast<float>(weight)); }
