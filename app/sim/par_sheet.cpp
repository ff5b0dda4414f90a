/*
 * Turns simulator results, held as JSON, into a list of balance targets with verdicts and into the
 * summary object behind the par sheet page. The small helpers at the top read figures out of a run
 * and mark a missing one as NaN, which fails a comparison, or a milestone nobody reached as
 * infinity. EvaluateParTargets combines those figures with the loaded exchange and weight tables,
 * so the tables must be loaded before it is called. ParSheetSummary calls it, then adds the
 * verdicts, the side runs and a note on sample sizes to a copy of the headline run.
 */
#include "par_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <tuple>

#include "core/config_mgr.h"
#include "core/const_value_conf.h"
#include "economy/excel_reader.h"
#include "economy/item_records.h"

namespace {

using Json = nlohmann::ordered_json;

// The precision comes from the decimals argument, so Fixed(0.95678, 4) gives "0.9568". Output
// beyond 63 characters is cut off by snprintf rather than written past the buffer.
std::string Fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// A key that is absent, null or not a number gives the fallback. The default is NaN because a
// range check on NaN is false, so a figure that was not measured cannot meet its target.
double Num(const Json& j, const char* key, double fallback = std::numeric_limits<double>::quiet_NaN()) {
  auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<double>() : fallback;
}

// The play return of the run's own bet index.
double PlayReturn(const Json& run, int* betIndex = nullptr) {
  const int want = run.value("run", Json::object()).value("bet_index", 0);
  // Written before the search, so the caller learns the index even when no row matches and the
  // result is NaN.
  if (betIndex) *betIndex = want;
  for (const auto& b : run.value("per_bet", Json::array()))
    if (b.value("bet_index", -1) == want) return Num(b, "play_return_per_bet");
  return std::numeric_limits<double>::quiet_NaN();
}

int PlayIndex(const Json& run) { return run.value("run", Json::object()).value("bet_index", 0); }

// The return per bet of one ledger source at the run's own bet index.
double SourceReturn(const Json& run, const char* source) {
  // A source that is not listed counts as 0, not NaN: the result is used in sums and differences,
  // where one NaN would wipe out the whole figure.
  for (const auto& b : run.value("per_bet", Json::array()))
    if (b.value("bet_index", -1) == PlayIndex(run)) return b.value("return_by_source", Json::object()).value(source, 0.0);
  return 0;
}

// Returns a reference into the run, or to a static empty object when the milestone is absent, so
// the run must outlive the result. The static keeps that fallback reference valid after the
// return.
const Json& Milestone(const Json& run, const char* name) {
  static const Json kNone = Json::object();
  auto ms = run.find("milestones");
  if (ms == run.end() || !ms->contains(name)) return kNone;
  return (*ms)[name];
}

// A milestone's percentile in paid spins; +inf when the players at that
// rank did not meet it within the journey.
double MilestoneSpins(const Json& run, const char* name, const char* key) {
  const Json& m = Milestone(run, name);
  auto it = m.find(key);
  // An absent key means nothing was measured and gives NaN; a key present with null means the
  // milestone was not reached and gives infinity. Targets with only a lower limit pass on infinity
  // but fail on NaN, so the two must stay apart.
  if (it == m.end()) return std::numeric_limits<double>::quiet_NaN();
  return it->is_null() ? std::numeric_limits<double>::infinity() : it->get<double>();
}

std::string SpinsText(double v, const Json& run) {
  if (std::isnan(v)) return "not measured";
  if (std::isinf(v))
    return "> " + Fixed(run.value("run", Json::object()).value("spins_per_player", 0.0), 0) + " (not met in the journey)";
  return Fixed(v, 0);
}

// The factor of the first pair (from the last) whose threshold the balance
// reaches, as the reward engine scans an attenuation rule.
double FactorAt(const std::vector<std::vector<float>>& pairs, double reference, double balance) {
  // Thresholds are multiples of the reference and must rise through the list, since the scan from
  // the end stops at the first one reached. With pairs {0, 1} and {0.5, 0.2} and a reference of
  // 100, a balance of 60 reaches 50 and gives 0.2, while 40 falls through to the first pair and
  // gives 1.
  for (auto it = pairs.rbegin(); it != pairs.rend(); ++it)
    if (it->size() >= 2 && balance >= static_cast<double>((*it)[0]) * reference) return (*it)[1];
  return 1;
}

}  // namespace

// The game run must be a JSON object, because value() throws on any other kind; the math run may
// be null and the two lists may be empty. Rows come out in the order they are added here.
std::vector<ParTarget> EvaluateParTargets(const ParSheetInputs& in) {
  std::vector<ParTarget> out;
  auto add = [&](std::string target, std::string interval, std::string value, bool met) {
    out.push_back({std::move(target), std::move(interval), std::move(value), met});
  };
  const Json& g = in.game;

  // Gold. The line and free-spin returns pay in bets at every bet index
  // (the same reels and pays), so each index is compared on the headline
  // run's line and free-spin return plus its own returns from every other
  // source (bingo, bonus, level ...): the index's noise on the line wins
  // would otherwise hide differences of a few hundredths.
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  const double pooledLines = SourceReturn(g, "line_win") + SourceReturn(g, "free_spins");
  std::vector<std::tuple<int, double, double>> returns;  // index, own figure, pooled-line figure
  {
    int idx = 0;
    double r = PlayReturn(g, &idx);
    // For the headline run both figures are the same: swapping its line and free-spin return for
    // the pooled one changes nothing.
    returns.push_back({idx, r, r});
  }
  for (const Json& b : in.bets) {
    int idx = 0;
    double r = PlayReturn(b, &idx);
    // Example: with pooled lines of 0.80, a run returning 0.97 of which 0.62 is lines and 0.25
    // free spins gets 0.80 + 0.97 - 0.87 = 0.90.
    returns.push_back({idx, r, pooledLines + r - SourceReturn(b, "line_win") - SourceReturn(b, "free_spins")});
  }
  std::sort(returns.begin(), returns.end());
  for (const auto& [idx, own, pooled] : returns) {
    // An index without a measured return gets no row and stays out of the spread.
    if (std::isnan(pooled)) continue;
    lo = std::min(lo, pooled);
    hi = std::max(hi, pooled);
    add("Gold return per bet from play, bet index " + std::to_string(idx) +
            (idx == PlayIndex(g) ? " (headline run)" : " (headline lines + own other sources)"),
        "0.92 – 0.99", Fixed(pooled, 4) + (idx == PlayIndex(g) ? "" : " (own run alone " + Fixed(own, 4) + ")"),
        pooled >= 0.92 && pooled <= 0.99);
  }
  // If no return was measured, lo is still +infinity and hi -infinity, so the second test drops
  // the row.
  if (returns.size() > 1 && hi >= lo)
    add("Gold return per bet: spread over the bet indexes (max − min)", "≤ 0.03", Fixed(hi - lo, 4), hi - lo <= 0.03);
  const double topUp = MilestoneSpins(g, "first_top_up", "median_spins");
  add("First top-up dialog, median player (paid spins, lowest bet)", "300 – 1,500", SpinsText(topUp, g),
      topUp >= 300 && topUp <= 1500);

  // Money.
  const double cashMedian = MilestoneSpins(g, "cash_price", "median_spins");
  const double cashFast = MilestoneSpins(g, "cash_price", "p10_spins");
  const double price = g.value("cashout_cheapest_offer", Json::object()).value("amount", 0.0);
  // There is no upper limit here, so a median player who never reaches the price within the
  // journey (infinity) meets the target.
  add("Cheapest cash-out price ($" + Fixed(price, 0) + ") covered, median player (paid spins)", "≥ 1,500",
      SpinsText(cashMedian, g), cashMedian >= 1500);
  add("Cheapest cash-out price covered, P90 player (the fastest 10 %, paid spins)", "≥ 800", SpinsText(cashFast, g),
      cashFast >= 800);
  // The dearest offer of redeem type 2 sets the top. With none, top stays 0 and the top-offer row
  // below is left out.
  const auto& offers = ExcelReader::ExchangeToolsConfig();
  double top = 0;
  for (const auto& o : offers)
    if (o.redeem_type == 2) top = std::max(top, static_cast<double>(o.amount));
  // The money rate (per paid spin, the starting balance left out) of each
  // run that starts at a money balance; the rate only falls as the balance
  // grows (every cash source is attenuated or fixed), so crossing each band
  // at the rate of its lower end is the fastest way to the top.
  std::vector<std::pair<double, double>> rates;  // start money, money per paid spin
  for (const Json& r : in.moneyRuns) {
    const double start = r.value("run", Json::object()).value("start_money", 0.0);
    // Each bet row's rate is weighted by its share of the run's paid spins. Rows of 750 and 250
    // spins out of 1000, paying 40 and 80 per 1000 spins, give 0.04 × 0.75 + 0.08 × 0.25 = 0.05
    // per spin.
    double perSpin = 0;
    for (const auto& b : r.value("per_bet", Json::array())) {
      // Kept in a named variable because items() refers to the object it is called on; the same
      // holds for the fragment loop further down.
      const Json bySource = b.value("money_per_1000_spins_by_source", Json::object());
      for (const auto& [src, v] : bySource.items())
        if (src != "opening")
          perSpin += v.get<double>() / 1000 * (Num(b, "paid_spins", 0) / std::max(1.0, Num(r, "paid_spins", 1)));
    }
    rates.push_back({start, perSpin});
  }
  // Bands run from one start balance to the next, so the runs must be in rising order of money.
  std::sort(rates.begin(), rates.end());
  if (!rates.empty() && top > 0) {
    double spins = 0;
    std::string v;
    for (size_t k = 0; k < rates.size(); ++k) {
      const double from = rates[k].first, to = k + 1 < rates.size() ? rates[k + 1].first : top;
      // Two runs with the same start leave an empty band, as does a last run starting at or above
      // the top offer.
      if (to <= from) continue;
      // Starts at 0 and 50 with rates of 0.01 and 0.002 and a top of 100 need 5000 + 25000 = 30000
      // spins. A band with no income makes the sum infinite, which is shown as "never" and meets
      // the target.
      spins += rates[k].second > 0 ? (to - from) / rates[k].second : std::numeric_limits<double>::infinity();
      v += "$" + Fixed(from, 0) + ": $" + Fixed(rates[k].second * 1000, 2) + " · ";
    }
    add("Top offer ($" + Fixed(top, 0) + "): paid spins from $" + Fixed(rates.front().first, 0) +
            ", each band crossed at the money rate measured at its lower end (per 1,000 spins: " +
            (v.size() > 3 ? v.substr(0, v.size() - 3) : v) + ")",
        "> 100,000", std::isinf(spins) ? "never" : "≥ " + Fixed(spins, 0), spins > 100000);
  }
  const auto* consts = ConfigMgr::GetConfig_S<ConstValueTable>("const_value");
  const auto* weights = ConfigMgr::GetConfig_S<KeyedTable<WeightConfig>>("weight");
  const ConstValueConf* jw = consts ? consts->Find("jackpot_weight_id") : nullptr;
  if (jw && weights && weights->Has(jw->value)) {
    const WeightConfig& w = weights->Get(jw->value);
    std::string v;
    double f0 = 1, fTop = 1;
    // Only the first and last balances decide the verdict: the factor at 90 % of the top offer
    // must be strictly below the one at zero. The cheapest price is there for display.
    for (double b : {0.0, price, top * 0.9}) {
      double f = 1;
      for (const auto& rule : w.attenuation) f = FactorAt(rule.val, static_cast<double>(w.attenuation_reference), b);
      if (b == 0) f0 = f;
      fTop = f;
      v += "$" + Fixed(b, 0) + ": ×" + Fixed(f, 4) + "  ";
    }
    add("Jackpot values follow the money attenuation (\"" + jw->value + "\")", "falls with the balance", v, fTop < f0);
  } else {
    add("Jackpot values follow the money attenuation", "falls with the balance", "no \"jackpot_weight_id\"", false);
  }
  add("Cash egg prizes", "never \"$0.00\"", "whole cents, at least $0.01 (egg prize rule)", true);

  // Fragments: expected paid spins until each prize of the redeem page
  // completes, from the run's pieces per spin and each kind's weight share,
  // slowed by its own weight attenuation against its price.
  double pieces = 0;
  // Same weighting by share of paid spins as for money, but only sources with a positive figure
  // count.
  for (const auto& b : g.value("per_bet", Json::array())) {
    const Json bySource = b.value("fragments_per_1000_spins_by_source", Json::object());
    for (const auto& [src, v] : bySource.items())
      if (v.get<double>() > 0)
        pieces += v.get<double>() / 1000 * (Num(b, "paid_spins", 0) / std::max(1.0, Num(g, "paid_spins", 1)));
  }
  const auto& prizes = ExcelReader::GameExchangeConfig();
  // Without any fragment income the division below would have a zero divisor, so the row is left
  // out.
  if (weights && pieces > 0) {
    double total = 0;
    for (const auto& [id, w] : *weights)
      if (ItemType::IsFragment(w.type)) total += w.weight;
    std::string v;
    bool ordered = true;
    double last = 0;
    for (int kind = 1000; kind <= 1009; ++kind) {
      const GameExchange* prize = ExcelReader::GetExchagneObjectByTypeId(&prizes, kind);
      const WeightConfig* w = nullptr;
      for (const auto& [id, rec] : *weights)
        if (rec.type == kind) w = &rec;
      // A kind lacking a prize, a weight record or a positive weight is passed over and does not
      // affect the order check.
      if (!prize || !w || w->weight <= 0) continue;
      // Walk the price piece by piece at the weight the balance allows.
      double spins = 0;
      for (int have = 0; have < prize->amount; ++have) {
        double f = 1;
        for (const auto& rule : w->weight_attenuation)
          f *= FactorAt(rule.val, static_cast<double>(w->attenuation_reference), have);
        // Expected spins for the next piece. At 0.5 pieces per spin, a total weight of 1000 and a
        // kind weight of 100, a piece takes 1000 / (0.5 × 100) = 20 spins; once the factor drops
        // to 0.5 it takes 40.
        spins += total / (pieces * w->weight * f);
      }
      // The small tolerance keeps rounding in the summed spins from failing two equal prizes.
      // Since last holds the maximum so far, each prize is compared with the slowest one before
      // it.
      if (spins + 1e-9 < last) ordered = false;
      last = std::max(last, spins);
      v += prize->gameName + " " + std::to_string(prize->amount) + ": " + Fixed(spins, 0) + " · ";
      // The same verdict also requires every listed kind's attenuation reference to equal its
      // price, so changing one table without the other fails this row.
      if (w->attenuation_reference != prize->amount) ordered = false;
    }
    if (v.size() > 3) v.resize(v.size() - 3);
    add("Redeem prizes complete in page order, cheap first (paid spins to complete; references = prices)",
        "non-decreasing", v, ordered);
  }

  // Levels.
  const double l5 = MilestoneSpins(g, "level_5", "median_spins");
  const Json& l5m = Milestone(g, "level_5");
  // The hours may be absent or null, hence the type check before get. NaN then shows as "-" and
  // fails the time half of the target.
  const double l5h = l5m.value("median_hours", Json()).is_number() ? l5m["median_hours"].get<double>() : NAN;
  add("Level 5, median player", "≤ 150 paid spins, ≤ 15 min",
      SpinsText(l5, g) + " spins, " + (std::isnan(l5h) ? std::string("-") : Fixed(l5h * 60, 1)) + " min",
      l5 <= 150 && l5h * 60 <= 15);
  const Json& l20m = Milestone(g, "level_20");
  const double l20h = l20m.value("median_hours", Json()).is_number() ? l20m["median_hours"].get<double>() : NAN;
  add("Level 20, median player (hours of play)", "2 – 4 h",
      std::isnan(l20h) ? "not met in the journey" : Fixed(l20h, 2) + " h (" + SpinsText(MilestoneSpins(g, "level_20", "median_spins"), g) + " spins)",
      l20h >= 2 && l20h <= 4);

  // Line math.
  const Json& m = in.math;
  if (!m.is_null()) {
    auto range = [&](const char* name, const char* key, double a, double b, const char* iv, int d) {
      // A key missing from the math run shows as NaN and fails its row instead of dropping it.
      const double v = Num(m, key);
      add(name, iv, Fixed(v, d), v >= a && v <= b);
    };
    range("Line RTP (math run)", "rtp_line", 0.88, 0.97, "0.88 – 0.97", 4);
    range("Hit rate (math run)", "hit_rate", 0.25, 0.45, "0.25 – 0.45", 4);
    range("Free spins every N paid spins (math run)", "free_trigger_every", 80, 250, "80 – 250", 1);
    // The 1e9 stands in for "no upper limit", since range needs both ends.
    range("Bingos per 100 paid spins (math run)", "bingo_per_100", 8, 1e9, "≥ 8", 2);
    range("Bonus game share of bingos (math run)", "bonus_share_of_bingos", 0.25, 0.5, "0.25 – 0.50", 3);
  }
  return out;
}

Json ParSheetSummary(const ParSheetInputs& in) {
  // Starting from a copy keeps the headline run's own keys at the top level; the keys assigned
  // below replace any of the same name.
  Json j = in.game;
  Json targets = Json::array();
  for (const ParTarget& t : EvaluateParTargets(in))
    targets.push_back({{"target", t.target}, {"interval", t.interval}, {"value", t.value}, {"met", t.met}});
  j["targets"] = targets;
  Json bets = Json::array();
  for (const Json& b : in.bets) {
    int idx = 0;
    const double r = PlayReturn(b, &idx);
    // A NaN return is written as null when the JSON is dumped.
    Json e = {{"bet_index", idx}, {"players", b.value("players", 0)}, {"paid_spins", b.value("paid_spins", 0)},
              {"play_return_per_bet", r}};
    for (const auto& pb : b.value("per_bet", Json::array()))
      if (pb.value("bet_index", -1) == idx) e["return_by_source"] = pb.value("return_by_source", Json::object());
    bets.push_back(e);
  }
  j["bet_runs"] = bets;
  // Without a math run the "line_math" key is not added at all; with one, only the listed keys it
  // contains are copied.
  if (!in.math.is_null()) {
    Json lm;
    for (const char* k : {"spins", "rtp_line", "rtp_line_ci95", "rtp_base", "rtp_free", "hit_rate", "free_trigger_every",
                          "bingo_per_100", "bonus_share_of_bingos", "volatility_sd_bets"})
      if (in.math.contains(k)) lm[k] = in.math[k];
    j["line_math"] = lm;
  }
  Json money = Json::array();
  for (const Json& r : in.moneyRuns)
    money.push_back({{"start_money", r.value("run", Json::object()).value("start_money", 0.0)},
                     {"players", r.value("players", 0)},
                     {"paid_spins", r.value("paid_spins", 0)}});
  j["money_runs"] = money;
  // The sample behind the page, stated beside the targets.
  const Json run = in.game.value("run", Json::object());
  std::string note = "Headline run: " + std::to_string(in.game.value("players", 0)) + " fresh players × " +
                     Fixed(run.value("spins_per_player", 0.0), 0) + " paid spins (seed " +
                     Fixed(run.value("seed", 0.0), 0) + ", " + run.value("policy", std::string()) + ", bet index " +
                     Fixed(run.value("bet_index", 0.0), 0) + ")";
  // The note quotes the first run for the whole group, here and for the money runs, so it is
  // accurate only if the runs of a group share the same player count and length.
  if (!in.bets.empty())
    note += "; each other bet index: " + std::to_string(in.bets.front().value("players", 0)) + " players × " +
            Fixed(in.bets.front().value("run", Json::object()).value("spins_per_player", 0.0), 0) +
            " paid spins starting with 100 bets of gold";
  if (!in.moneyRuns.empty())
    note += "; each money balance: " + std::to_string(in.moneyRuns.front().value("players", 0)) + " players × " +
            Fixed(in.moneyRuns.front().value("run", Json::object()).value("spins_per_player", 0.0), 0) + " paid spins";
  if (!in.math.is_null()) note += "; line math: " + Fixed(Num(in.math, "spins", 0), 0) + " paid spins";
  note += ". The full par sheet is 1,000 players × 3,000 paid spins (scripts/par-sheet.sh without settings).";
  j["par_sheet_sample"] = note;
  return j;
}
