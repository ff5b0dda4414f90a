#pragma once
// `eggline --ledger`: the profile's currency ledger as text.
#include <ostream>

#include "engine/prefs.h"

namespace app {
void PrintLedger(const engine::PreferencesStore& store, std::ostream& out);
}
