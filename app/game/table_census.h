#pragma once
// Start-up check of the shipped configuration tables: each table of the
// registry is read as raw JSON and logged with its record count. A missing or
// malformed table is logged, not fatal (the feature that needs it fails with
// a content error when it asks for it).
#include "engine/resources.h"

namespace app {
// Returns the number of tables found and parsed.
int LogTableCensus(const engine::Resources& resources);
}  // namespace app
