#include "slot/config_mgr_for_game_loader_extent.h"

#include <charconv>
#include <cstdlib>

namespace {
template <class T>
const T& Table(ConfigMgr& config, const char* name) {
  const T* t = config.GetConfig<T>(name);
  if (!t) throw ContentError(std::string("table '") + name + "': loaded with another record type");
  return *t;
}

std::string Trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(b, e - b + 1));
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
  for (const auto& [id, row] : GetSymbolCountConf(config))
    if (row.type == type) out.push_back(&row);
  return out;
}

int ConfigMgrForGameLoaderExtent::GetConstInt(ConfigMgr& config, std::string_view id) {
  std::string text = Trim(GetConstValueConfById(config, id).value);
  int v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size() || text.empty())
    throw ContentError("const_value", std::string(id), "value '" + text + "' is not an integer");
  return v;
}

float ConfigMgrForGameLoaderExtent::GetConstFloat(ConfigMgr& config, std::string_view id) {
  std::string text = Trim(GetConstValueConfById(config, id).value);
  char* end = nullptr;
  float v = std::strtof(text.c_str(), &end);
  if (text.empty() || end != text.c_str() + text.size())
    throw ContentError("const_value", std::string(id), "value '" + text + "' is not a number");
  return v;
}

std::vector<float> ConfigMgrForGameLoaderExtent::GetConstFloatList(ConfigMgr& config, std::string_view id) {
  const std::string& value = GetConstValueConfById(config, id).value;
  std::vector<float> out;
  size_t start = 0;
  while (start <= value.size()) {
    size_t comma = value.find(',', start);
    if (comma == std::string::npos) comma = value.size();
    std::string part = Trim(std::string_view(value).substr(start, comma - start));
    char* end = nullptr;
    float v = std::strtof(part.c_str(), &end);
    if (part.empty() || end != part.c_str() + part.size())
      throw ContentError("const_value", std::string(id), "list element '" + part + "' is not a number");
    out.push_back(v);
    start = comma + 1;
  }
  return out;
}

nlohmann::json ConfigMgrForGameLoaderExtent::GetConstJson(ConfigMgr& config, std::string_view id) {
  const std::string& value = GetConstValueConfById(config, id).value;
  try {
    return nlohmann::json::parse(value);
  } catch (const nlohmann::json::exception& e) {
    throw ContentError("const_value", std::string(id), std::string("value is not JSON: ") + e.what());
  }
}
