/*
 * Goes through a fixed list of table names, parses each text as JSON and logs its record count. A
 * table that is absent or has the wrong shape is logged and skipped, so the loop reaches the last
 * name and the result counts the good ones.
 */
#include "table_census.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/log.h"

namespace app {
namespace {
// Every table the game loads, by name ("config/<name>").
constexpr const char* kTables[] = {
    "symbol_weight", "symbol_count", "replenish_symbol_count", "symbol_reward", "line",  "line_count",
    "const_value",   "train_carring", "bingo_line",            "bing_line_count", "item", "weight",
    "reward",        "rate",          "exchangeTools",         "game_exchange",  "language",
};
}  // namespace

int LogTableCensus(const engine::Resources& resources) {
  int ok = 0;
  for (const char* name : kTables) {
    std::optional<std::string> text = resources.LoadText(std::string("config/") + name);
    if (!text) {
      engine::Log::Warn("Table {}: missing", name);
      continue;
    }
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !(doc.is_object() || doc.is_array())) {
      engine::Log::Error("Table {}: not a JSON object or array of records", name);
      continue;
    }
    size_t records = doc.size();
    // The row keyed "null" is left out of the count: an object with the keys "null", "1" and "2"
    // logs 2 records.
    if (doc.is_object() && doc.contains("null")) --records;  // placeholder row
    engine::Log::Info("Table {}: {} records", name, records);
    ++ok;
  }
  return ok;
}
}  // namespace app
