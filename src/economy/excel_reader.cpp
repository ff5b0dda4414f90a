/*
 * Fetches the two cash-out tables and finds single rows by scanning from the front, so of several
 * rows with the same key the earliest wins; the pointers returned lead into the table itself.
 */
#include "economy/excel_reader.h"

namespace {
// Turns a null table into a ContentError that names it, so callers can use the reference untested.
template <class T>
const T& Required(const T* table, const char* name) {
  if (!table) throw ContentError(std::string("table '") + name + "': loaded with another record type");
  return *table;
}
}  // namespace

const ExchangeToolsTable& ExcelReader::ExchangeToolsConfig() {
  return Required(ConfigMgr::GetConfig_S<ExchangeToolsTable>(kExchangeTools), kExchangeTools);
}

const GameExchangeTable& ExcelReader::GameExchangeConfig() {
  return Required(ConfigMgr::GetConfig_S<GameExchangeTable>(kGameExchange), kGameExchange);
}

const ExchangeTools* ExcelReader::GetExchagneToolsByTypeId(const ExchangeToolsTable* config, std::string_view name) {
  if (!config) return nullptr;
  for (const ExchangeTools& r : *config)
    if (r.name == name) return &r;
  return nullptr;
}

const GameExchange* ExcelReader::GetExchagneObjectByTypeId(const GameExchangeTable* config, int id) {
  if (!config) return nullptr;
  for (const GameExchange& r : *config)
    if (r.type == id) return &r;
  return nullptr;
}
