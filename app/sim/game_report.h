#pragma once
// The whole-game bot's report: the JSON summary (with the raw totals, so the
// results of shards merge exactly), its text form, and the totals'
// round trip through JSON.
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "game_bot.h"

struct GameReport {
  nlohmann::ordered_json json;
  std::string text;
};

// `seconds` is the run's wall time, `threads` the threads that played it.
GameReport BuildGameReport(const GameStats& s, int threads, double seconds);

nlohmann::ordered_json GameStatsToJson(const GameStats& s);
// Throws std::runtime_error naming the field that is missing or damaged.
GameStats GameStatsFromJson(const nlohmann::ordered_json& j);

// The value at share `q` (0..1) of a sorted list (nearest rank).
int64_t Percentile(const std::vector<int64_t>& sorted, double q);
