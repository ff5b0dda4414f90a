#pragma once
// The shipped par sheet: the whole-game bot's page of the headline run with
// the balance targets checked against that run, the runs at the other bet
// indexes, runs that start at several money balances up to the top
// cash-out price, and the
// line math of a math run. Each input is an `eggline-sim --json` result.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

struct ParSheetInputs {
  nlohmann::ordered_json math;                 // eggline-sim --spins N --json
  nlohmann::ordered_json game;                 // eggline-sim --game --json, bet index 0 (the headline)
  std::vector<nlohmann::ordered_json> bets;    // --game --bet-index N runs
  std::vector<nlohmann::ordered_json> moneyRuns;  // --game --start-money X runs (the money rate at X)
};

// One balance target: what is measured, its interval, the measured value
// and whether it lies inside.
struct ParTarget {
  std::string target;
  std::string interval;
  std::string value;
  bool met = false;
};

// The targets, computed from the runs and the loaded tables (fragment
// weights and prices, the jackpot attenuation).
std::vector<ParTarget> EvaluateParTargets(const ParSheetInputs& in);

// The headline run's summary with "targets", "bet_runs" and "line_math"
// added, ready for the HTML page.
nlohmann::ordered_json ParSheetSummary(const ParSheetInputs& in);
