#pragma once
// The raw totals of a run as JSON, so that the results of separate runs (the
// shards of one seed's run) merge into exactly the totals of the whole run.
// Every field is written; reading refuses a text that lacks one or holds a
// value of the wrong kind, naming the field.
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "sim_stats.h"

struct StatsFormatError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

nlohmann::ordered_json StatsToJson(const SimStats& s);
SimStats StatsFromJson(const nlohmann::json& j);  // throws StatsFormatError
