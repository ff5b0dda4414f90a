/*
 * Prints the ledger of a store as a table and checks it against the saved balances. One pass
 * writes the rows and adds up the deltas per item; a second compares those sums with the store.
 */
#include "economy/save_keys.h"
#include "ledger_print.h"

#include <cstdio>
#include <ctime>
#include <cmath>
#include <map>


namespace app {

void PrintLedger(const engine::PreferencesStore& store, std::ostream& out) {
  const auto entries = store.Ledger();
  std::map<int, double> sums;
  char line[256];
  out << "time (UTC)           item      delta  source\n";
  for (const auto& e : entries) {
    std::time_t t = static_cast<std::time_t>(e.time);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &tm);
    std::snprintf(line, sizeof line, "%s  %5d  %+10.2f  %s\n", when, e.item, e.delta, e.source.c_str());
    out << line;
    sums[e.item] += e.delta;
  }
  out << entries.size() << " entries\n";
  for (const auto& [item, sum] : sums) {
    // An item with no saved balance counts as 0, so entries adding up to 5.00 are then marked as
    // differing.
    double stored = store.GetDouble(DirectKeys::ItemPrefix + std::to_string(item), 0);
    std::snprintf(line, sizeof line, "item %d: entries add up to %.2f, balance %.2f%s\n", item, sum, stored,
                  std::abs(sum - stored) > 1e-4 ? "  (differs)" : "");
    out << line;
  }
}

}  // namespace app
