/*
 * Gives typed access to the slot game's config tables and to single settings in const_value. The
 * table getters go through Table, which turns a failed typed lookup into a ContentError. The
 * setting getters find a row by id, then parse its text under the range that comes with the
 * setting. The ConfigMgr is passed into each call, and the tables are returned by reference, not
 * copied.
 */
#include "slot/config_mgr_for_game_loader_extent.h"

#include <algorithm>
#include <climits>

namespace {
// Callers get a reference and need no null check, because a null from GetConfig becomes an
// exception naming the table.
template <class T>
const T& Table(ConfigMgr& config, const char* name) {
  const T* t = config.GetConfig<T>(name);
  if (!t) throw ContentError(std::string("table '") + name + "': loaded with another record type");
  return *t;
}

}  // namespace

const SymbolWeightTable& ConfigMgrForGameLoaderExtent::GetSymbolWeightConf(ConfigMgr& config) {
  return Table<SymbolWeightTable>(config, "symbol_weight");
}
const SymbolCountTable& ConfigMgrForGameLoaderExtent::GetSymbolCountConf(ConfigMgr& config) {
  return Table<SymbolCountTable>(config, "symbol_count");
}
const ReplenishSymbolCountTable& ConfigMgrForGameLoaderExtent::GetReplenishSymbolCountConf(ConfigMgr& config) {
  return Table<ReplenishSymbolCountTable>(config, "replenish_symbol_count");
}
const SymbolRewardTable& ConfigMgrForGameLoaderExtent::GetSymbolRewardConf(ConfigMgr& config) {
  return Table<SymbolRewardTable>(config, "symbol_reward");
}
const LineTable& ConfigMgrForGameLoaderExtent::GetLineConfs(ConfigMgr& config) {
  return Table<LineTable>(config, "line");
}
const LineCountTable& ConfigMgrForGameLoaderExtent::GetLineCountConf(ConfigMgr& config) {
  return Table<LineCountTable>(config, "line_count");
}
const ConstValueTable& ConfigMgrForGameLoaderExtent::GetConstValueConf(ConfigMgr& config) {
  return Table<ConstValueTable>(config, "const_value");
}

const TrainCarringTable& ConfigMgrForGameLoaderExtent::GetTrainCarringConfs(ConfigMgr& config) {
  return Table<TrainCarringTable>(config, "train_carring");
}

const ConstValueConf& ConfigMgrForGameLoaderExtent::GetConstValueConfById(ConfigMgr& config, std::string_view id) {
  return GetConstValueConf(config).Get(id);
}

std::vector<const SymbolCountConf*> ConfigMgrForGameLoaderExtent::GetSymbolCountByType(ConfigMgr& config, int type) {
  std::vector<const SymbolCountConf*> out;
  // `row` must be bound by reference: the result holds pointers to the table's own rows, so it is
  // usable only while that table stays loaded.
  for (const auto& [id, row] : GetSymbolCountConf(config))
    if (row.type == type) out.push_back(&row);
  return out;
}

int ConfigMgrForGameLoaderExtent::GetConstInt(ConfigMgr& config, const ConstSettings::Numeric& setting) {
  // Works on a copy of the range, made whole and narrowed to what int can hold, because casting a
  // double outside int is undefined. A range of 0 to 1e12 becomes 0 to 2147483647.
  core::NumberRange r = setting.range;
  r.whole = true;
  r.min = std::max(r.min, static_cast<double>(INT_MIN));
  r.max = std::min(r.max, static_cast<double>(INT_MAX));
  return static_cast<int>(core::ConstNumber(GetConstValueConfById(config, setting.id).value, setting.id, r));
}

float ConfigMgrForGameLoaderExtent::GetConstFloat(ConfigMgr& config, const ConstSettings::Numeric& setting) {
  return GetConstFloat(config, setting.id, setting.range);
}

// Takes id and range separately, for settings that have no ConstSettings entry at hand; the number
// is checked as a double and narrowed to float last.
float ConfigMgrForGameLoaderExtent::GetConstFloat(ConfigMgr& config, std::string_view id, core::NumberRange range) {
  return static_cast<float>(core::ConstNumber(GetConstValueConfById(config, id).value, id, range));
}

std::vector<float> ConfigMgrForGameLoaderExtent::GetConstFloatList(ConfigMgr& config,
                                                                   const ConstSettings::Numeric& setting) {
  std::vector<double> list =
      core::ParseNumberList(GetConstValueConfById(config, setting.id).value, setting.range, "const_value", setting.id);
  // The numbers are parsed as doubles and narrowed one by one, keeping their order.
  return std::vector<float>(list.begin(), list.end());
}

nlohmann::json ConfigMgrForGameLoaderExtent::GetConstJson(ConfigMgr& config, std::string_view id) {
  const std::string& value = GetConstValueConfById(config, id).value;
  // Only parsing is inside the try: a JSON error is rethrown as a ContentError that names the
  // table and id, while an exception from the row lookup above passes on unchanged.
  try {
    return nlohmann::json::parse(value);
  } catch (const nlohmann::json::exception& e) {
    throw ContentError("const_value", std::string(id), std::string("value is not JSON: ") + e.what());
  }
}
