/*
 * Saves a bot run's totals as JSON, loads them back, and turns them into the final report, once as
 * JSON and once as text. The totals are stored as raw counts and sums, and rates and shares are
 * worked out at report time. Loading checks the type of what it reads and stops with a
 * std::runtime_error that names the field. It also sorts the per-player lists, because percentiles
 * are taken by position. The report fills its JSON first and prints most of the text from those
 * same values, so the two outputs agree.
 */
#include "game_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <type_traits>

namespace {

using Json = nlohmann::ordered_json;

// A zero divisor gives 0 instead of infinity or NaN, which JSON cannot hold. A run with no spins
// or no play time therefore still yields a full report.
double Ratio(double a, double b) { return b != 0 ? a / b : 0; }

// Being noreturn, it lets the readers below use an iterator straight after its check, with no else
// branch.
[[noreturn]] void Bad(const std::string& field, const char* why) {
  throw std::runtime_error("totals field '" + field + "' " + why);
}

// The signedness of T picks the check. The JSON library keeps a parsed 5 as unsigned and -5 as
// signed, so -5 is refused for a uint64_t count but accepted for an int64_t sum. 5.0 is a
// floating-point value and is refused for both.
template <typename T>
void Read(const Json& j, const std::string& field, T& out) {
  auto it = j.find(field);
  if (it == j.end()) Bad(field, "is missing");
  if constexpr (std::is_unsigned_v<T>) {
    if (!it->is_number_unsigned()) Bad(field, "is not a whole number");
  } else {
    // This test is true for unsigned values too, so a positive number passes for a signed field.
    if (!it->is_number_integer()) Bad(field, "is not a whole number");
  }
  out = it->template get<T>();
}

// The map itself must be present even when it has no entries; GameStatsToJson writes an empty map
// as {}, which passes. A bad entry is reported with its key, as in "gold.top_up".
template <typename T>
void ReadMap(const Json& j, const std::string& field, std::map<std::string, T>& out) {
  auto it = j.find(field);
  if (it == j.end() || !it->is_object()) Bad(field, "must be an object");
  for (const auto& [k, v] : it->items()) {
    if (std::is_unsigned_v<T> ? !v.is_number_unsigned() : !v.is_number_integer()) Bad(field + "." + k, "is not a whole number");
    out[k] = v.template get<T>();
  }
}

// The length must be exactly N, so totals saved with another number of cash-out steps are refused
// rather than partly filled.
template <typename T, size_t N>
void ReadArray(const Json& j, const std::string& field, std::array<T, N>& out) {
  auto it = j.find(field);
  if (it == j.end() || !it->is_array() || it->size() != N) Bad(field, "must be a list of whole numbers");
  for (size_t i = 0; i < N; ++i) {
    const auto& v = (*it)[i];
    if (std::is_unsigned_v<T> ? !v.is_number_unsigned() : !v.is_number_integer()) Bad(field, "holds a value that is not whole");
    out[i] = v.template get<T>();
  }
}

// Micro-dollars to a dollar text with two decimals: 1234567 gives "$1.23".
std::string Money(double micro) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "$%.2f", micro / 1e6);
  return buf;
}

// The gold that is not a return on the bets: the balance a profile opened
// with, the newcomer's starting gift and the top-ups that refill an empty
// purse. With them every journey that plays on returns at least 1 by
// construction (nothing is lost but the end balance), so the play return
// leaves them out.
int64_t PlayExcluded(const std::map<std::string, int64_t>& gold) {
  // A source missing from the map counts as 0. The names must match the ledger's source names
  // exactly, or that gold silently stays in the play return.
  int64_t out = 0;
  for (const char* src : {"new_player_gift", "top_up", "opening"})
    if (auto it = gold.find(src); it != gold.end()) out += it->second;
  return out;
}

}  // namespace

// Nearest-rank percentile; the input must be sorted ascending. With 20 values, q = 0.5 gives rank
// 10, index 9, and q = 0.9 gives rank 18, index 17. The result is a value from the list, not a
// blend of two, so kNotMet comes back unchanged and can be tested for. An empty list gives 0.
int64_t Percentile(const std::vector<int64_t>& sorted, double q) {
  if (sorted.empty()) return 0;
  const double rank = std::ceil(q * static_cast<double>(sorted.size()));
  // Ranks count from 1. The test comes before the subtraction because rank 0 (q = 0) would wrap
  // around as a size_t.
  size_t i = rank < 1 ? 0 : static_cast<size_t>(rank) - 1;
  return sorted[std::min(i, sorted.size() - 1)];
}

// The keys and number types must stay in step with GameStatsFromJson, which refuses totals where a
// field is missing, the milestones excepted. A new counter has to be added in both places and will
// make older saved totals unreadable unless it is read as optional.
Json GameStatsToJson(const GameStats& s) {
  Json j;
  j["players"] = s.players;
  j["paidSpins"] = s.paidSpins;
  j["freeSpins"] = s.freeSpins;
  j["bingos"] = s.bingos;
  j["bonusGames"] = s.bonusGames;
  j["playMillis"] = s.playMillis;
  // Made an object up front so that a run without bets writes {} and not null, which the loader
  // would refuse. The ordered JSON type keeps the map's numeric order, so bet 2 comes before bet
  // 10.
  Json bets = Json::object();
  for (const auto& [k, b] : s.byBet)
    bets[std::to_string(k)] = {{"paidSpins", b.paidSpins},
                               {"betGold", b.betGold},
                               {"gold", b.gold},
                               {"moneyMicro", b.moneyMicro},
                               {"fragments", b.fragments}};
  j["byBet"] = bets;
  j["levelsGained"] = s.levelsGained;
  j["moneyEarnedMicro"] = s.moneyEarnedMicro;
  j["ads"] = s.ads;
  j["adsByPlacement"] = s.adsByPlacement;
  j["dialogs"] = s.dialogs;
  j["dialogsByName"] = s.dialogsByName;
  j["topUpPlayers"] = s.topUpPlayers;
  j["spinsToFirstTopUp"] = s.spinsToFirstTopUp;
  j["millisToFirstTopUp"] = s.millisToFirstTopUp;
  j["outOfGold"] = s.outOfGold;
  j["stalls"] = s.stalls;
  j["cashReached"] = s.cashReached;
  j["cashSpins"] = s.cashSpins;
  j["cashMillis"] = s.cashMillis;
  j["cashOfferAmount"] = s.cashOfferAmount;
  j["curve"] = s.curve;
  j["curveSpins"] = s.curveSpins;
  j["slowestJourneyMillis"] = s.slowestJourneyMillis;
  j["slowestJourneySpins"] = s.slowestJourneySpins;
  Json ms = Json::object();
  // Players that did not meet a milestone are written as kNotMet, a plain whole number, and come
  // back as the same value.
  for (const auto& [name, m] : s.milestones) ms[name] = {{"spins", m.spins}, {"millis", m.millis}};
  j["milestones"] = ms;
  return j;
}

// Builds the totals in a local value and throws at the first bad field, so the caller gets
// complete totals or none. Keys it does not know are ignored.
GameStats GameStatsFromJson(const Json& j) {
  if (!j.is_object()) throw std::runtime_error("totals must be an object");
  GameStats s;
  Read(j, "players", s.players);
  Read(j, "paidSpins", s.paidSpins);
  Read(j, "freeSpins", s.freeSpins);
  Read(j, "bingos", s.bingos);
  Read(j, "bonusGames", s.bonusGames);
  Read(j, "playMillis", s.playMillis);
  auto bets = j.find("byBet");
  if (bets == j.end() || !bets->is_object()) Bad("byBet", "must be an object");
  for (const auto& [k, b] : bets->items()) {
    int index = 0;
    try {
      size_t used = 0;
      index = std::stoi(k, &used);
      // stoi stops at the first character that is not a digit, so "3x" would pass as 3; comparing
      // the used length refuses it. This throw, and stoi's own for text without a number or a
      // value out of range, land in the catch below and become a field error.
      if (used != k.size()) throw std::invalid_argument(k);
    } catch (const std::exception&) {
      Bad("byBet." + k, "is not a bet index");
    }
    GameBetStats& out = s.byBet[index];
    if (!b.is_object()) Bad("byBet." + k, "must be an object");
    Read(b, "paidSpins", out.paidSpins);
    Read(b, "betGold", out.betGold);
    ReadMap(b, "gold", out.gold);
    ReadMap(b, "moneyMicro", out.moneyMicro);
    ReadMap(b, "fragments", out.fragments);
  }
  Read(j, "levelsGained", s.levelsGained);
  Read(j, "moneyEarnedMicro", s.moneyEarnedMicro);
  Read(j, "ads", s.ads);
  ReadMap(j, "adsByPlacement", s.adsByPlacement);
  Read(j, "dialogs", s.dialogs);
  ReadMap(j, "dialogsByName", s.dialogsByName);
  Read(j, "topUpPlayers", s.topUpPlayers);
  Read(j, "spinsToFirstTopUp", s.spinsToFirstTopUp);
  Read(j, "millisToFirstTopUp", s.millisToFirstTopUp);
  Read(j, "outOfGold", s.outOfGold);
  Read(j, "stalls", s.stalls);
  ReadArray(j, "cashReached", s.cashReached);
  ReadArray(j, "cashSpins", s.cashSpins);
  ReadArray(j, "cashMillis", s.cashMillis);
  Read(j, "cashOfferAmount", s.cashOfferAmount);
  auto curve = j.find("curve");
  if (curve == j.end() || !curve->is_array()) Bad("curve", "must be a list");
  for (const auto& c : *curve) {
    if (!c.is_array()) Bad("curve", "must be a list of lists");
    std::vector<int64_t> v;
    for (const auto& x : c) {
      if (!x.is_number_integer()) Bad("curve", "holds a value that is not whole");
      v.push_back(x.get<int64_t>());
    }
    // Percentile needs sorted input and the order in the file is not relied on. Each checkpoint is
    // sorted on its own, so the same position in two checkpoints need not be the same player.
    std::sort(v.begin(), v.end());
    s.curve.push_back(std::move(v));
  }
  auto spins = j.find("curveSpins");
  if (spins == j.end() || !spins->is_array()) Bad("curveSpins", "must be a list");
  for (const auto& x : *spins) {
    if (!x.is_number_unsigned()) Bad("curveSpins", "holds a value that is not whole");
    s.curveSpins.push_back(x.get<uint64_t>());
  }
  // The report walks both lists with one index, so a shorter curveSpins would be read past its
  // end.
  if (s.curve.size() != s.curveSpins.size()) Bad("curve", "does not match curveSpins");
  Read(j, "slowestJourneyMillis", s.slowestJourneyMillis);
  Read(j, "slowestJourneySpins", s.slowestJourneySpins);
  // The one optional field: without it the map stays empty and the report has no milestone rows.
  // When it is present, each milestone needs both lists.
  if (auto ms = j.find("milestones"); ms != j.end()) {
    if (!ms->is_object()) Bad("milestones", "must be an object");
    for (const auto& [name, m] : ms->items()) {
      GameStats::Milestone& out = s.milestones[name];
      for (const char* part : {"spins", "millis"}) {
        // On a value that is not an object, find returns end, so a malformed milestone also ends
        // in the error below.
        auto list = m.find(part);
        if (list == m.end() || !list->is_array()) Bad("milestones." + name + "." + part, "must be a list");
        // Compared as a std::string because == on two char pointers would compare addresses, not
        // text.
        std::vector<int64_t>& v = std::string(part) == "spins" ? out.spins : out.millis;
        for (const auto& x : *list) {
          if (!x.is_number_integer()) Bad("milestones." + name + "." + part, "holds a value that is not whole");
          v.push_back(x.get<int64_t>());
        }
        // Puts kNotMet, the largest int64_t, at the end of the list. The spins and millis lists
        // are sorted separately, so equal positions in them no longer belong to one player.
        std::sort(v.begin(), v.end());
      }
      // The report takes the player count from the spins list alone, so the millis list must cover
      // as many players.
      if (out.spins.size() != out.millis.size()) Bad("milestones." + name, "has lists of different lengths");
    }
  }
  return s;
}

// Here `seconds` is the wall time of the run and feeds only the speed figures; the per-hour rates
// use playMillis, which is warped game time. 3.6e6 is the number of milliseconds in an hour.
GameReport BuildGameReport(const GameStats& s, int threads, double seconds) {
  Json j;
  const double hours = static_cast<double>(s.playMillis) / 3.6e6;
  const double paid = static_cast<double>(s.paidSpins);
  j["mode"] = "game";
  j["players"] = s.players;
  j["paid_spins"] = s.paidSpins;
  j["free_spins"] = s.freeSpins;
  // Per 100 paid spins, as the math run counts them (bingos in free spins
  // included in the count, free spins not in the denominator).
  j["bingo_per_100"] = 100 * Ratio(static_cast<double>(s.bingos), paid);
  j["bonus_share_of_bingos"] = Ratio(static_cast<double>(s.bonusGames), static_cast<double>(s.bingos));
  j["play_hours"] = hours;
  j["minutes_per_100_spins"] = Ratio(static_cast<double>(s.playMillis) / 60000.0, paid / 100);

  // Return per bet, by source.
  Json perBet = Json::array();
  int64_t allBet = 0;
  std::map<std::string, int64_t> allGold;
  for (const auto& [index, b] : s.byBet) {
    // A bet index without spins or stakes has nothing to divide by. Skipping it also keeps its
    // gold out of the all-bets totals.
    if (b.paidSpins == 0 && b.betGold == 0) continue;
    Json e;
    e["bet_index"] = index;
    // The average stake per paid spin: 50,000 gold over 100 spins gives 500.
    e["bet"] = Ratio(static_cast<double>(b.betGold), static_cast<double>(b.paidSpins));
    e["paid_spins"] = b.paidSpins;
    e["total_bet"] = b.betGold;
    int64_t won = 0;
    Json split = Json::object();
    for (const auto& [src, g] : b.gold) {
      won += g;
      split[src] = Ratio(static_cast<double>(g), static_cast<double>(b.betGold));
      allGold[src] += g;
    }
    e["return_per_bet"] = Ratio(static_cast<double>(won), static_cast<double>(b.betGold));
    // With 1,000 gold staked, 300 from top_up and 950 from a source that is not excluded,
    // return_per_bet is 1.25 and the play return 0.95.
    e["play_return_per_bet"] = Ratio(static_cast<double>(won - PlayExcluded(b.gold)), static_cast<double>(b.betGold));
    e["return_by_source"] = split;
    Json money = Json::object();
    // Micro-dollars become dollars, then a rate per 1,000 paid spins: 2,500,000 over 500 spins is
    // $5.00.
    for (const auto& [src, m] : b.moneyMicro)
      money[src] = 1000 * Ratio(static_cast<double>(m) / 1e6, static_cast<double>(b.paidSpins));
    e["money_per_1000_spins_by_source"] = money;
    Json frags = Json::object();
    for (const auto& [src, f] : b.fragments)
      frags[src] = 1000 * Ratio(static_cast<double>(f), static_cast<double>(b.paidSpins));
    e["fragments_per_1000_spins_by_source"] = frags;
    allBet += b.betGold;
    perBet.push_back(e);
  }
  j["per_bet"] = perBet;
  int64_t allWon = 0;
  Json allSplit = Json::object();
  // Gold and stakes are summed before dividing, so each bet weighs by what was staked on it. A
  // return of 0.5 on 1,000 gold and 1.0 on 9,000 gives 0.95, not the plain mean 0.75.
  for (const auto& [src, g] : allGold) {
    allWon += g;
    allSplit[src] = Ratio(static_cast<double>(g), static_cast<double>(allBet));
  }
  j["return_per_bet"] = Ratio(static_cast<double>(allWon), static_cast<double>(allBet));
  j["play_return_per_bet"] = Ratio(static_cast<double>(allWon - PlayExcluded(allGold)), static_cast<double>(allBet));
  j["return_by_source"] = allSplit;

  // Gold over a journey.
  Json curve = {{"spins", s.curveSpins}, {"p10", Json::array()}, {"p50", Json::array()}, {"p90", Json::array()}};
  // Percentiles are taken across the players at each checkpoint, so the p50 row is not the path of
  // one median player.
  for (const auto& c : s.curve) {
    curve["p10"].push_back(Percentile(c, 0.1));
    curve["p50"].push_back(Percentile(c, 0.5));
    curve["p90"].push_back(Percentile(c, 0.9));
  }
  j["gold_curve"] = curve;

  // The averages divide by the players that met the dialog, not by all players; share_of_players
  // shows how many that is.
  j["first_top_up"] = {{"players", s.topUpPlayers},
                       {"share_of_players", Ratio(static_cast<double>(s.topUpPlayers), static_cast<double>(s.players))},
                       {"avg_spins", Ratio(static_cast<double>(s.spinsToFirstTopUp), static_cast<double>(s.topUpPlayers))},
                       {"avg_minutes", Ratio(static_cast<double>(s.millisToFirstTopUp) / 60000.0,
                                             static_cast<double>(s.topUpPlayers))}};
  j["levels_per_hour"] = Ratio(static_cast<double>(s.levelsGained), hours);
  j["money_per_hour"] = Ratio(static_cast<double>(s.moneyEarnedMicro) / 1e6, hours);
  j["ads_per_hour"] = Ratio(static_cast<double>(s.ads), hours);
  Json ads = Json::object();
  for (const auto& [k, v] : s.adsByPlacement)
    ads[k] = {{"ads", v}, {"per_hour", Ratio(static_cast<double>(v), hours)}};
  j["ads_by_feature"] = ads;
  j["dialogs_per_hour"] = Ratio(static_cast<double>(s.dialogs), hours);
  Json dialogs = Json::object();
  for (const auto& [k, v] : s.dialogsByName)
    dialogs[k] = {{"shown", v}, {"per_hour", Ratio(static_cast<double>(v), hours)}};
  j["dialogs_by_name"] = dialogs;
  // Labels for the output only, nothing is computed from them. Keep one per step: if kCashSteps
  // grows, the entries left out are null pointers.
  static const char* kStepNames[GameStats::kCashSteps] = {"request (balance covers the price)", "+5 spins", "+20 ads",
                                                          "level 100"};
  Json steps = Json::array();
  for (int i = 0; i < GameStats::kCashSteps; ++i) {
    // Divides by the players that made this press, so the steps average over different groups and
    // a later one can come out lower. If two players make press 1 at 100 and 900 spins and only
    // the first makes press 2, at 200, the averages are 500 and 200.
    const auto n = static_cast<double>(s.cashReached[static_cast<size_t>(i)]);
    steps.push_back({{"press", i + 1},
                     {"to_step", i + 1},
                     {"needs", kStepNames[i]},
                     {"players", s.cashReached[static_cast<size_t>(i)]},
                     {"share_of_players", Ratio(n, static_cast<double>(s.players))},
                     {"avg_spins", Ratio(static_cast<double>(s.cashSpins[static_cast<size_t>(i)]), n)},
                     {"avg_hours", Ratio(static_cast<double>(s.cashMillis[static_cast<size_t>(i)]) / 3.6e6, n)}});
  }
  j["cashout_cheapest_offer"] = {{"amount", s.cashOfferAmount}, {"steps", steps}};
  Json milestones = Json::object();
  for (const auto& [name, m] : s.milestones) {
    const auto n = static_cast<double>(m.spins.size());
    // Players with kNotMet stay in the list and in n, so share_met is a share of the players
    // listed.
    const auto reached = static_cast<double>(std::count_if(m.spins.begin(), m.spins.end(),
                                                           [](int64_t v) { return v != GameStats::kNotMet; }));
    // Gives null when the percentile lands on a player that did not meet the milestone. With 10
    // players of whom 4 met it, p10 is rank 1 and has a value, while the median is rank 5 and is
    // null. `scale` turns milliseconds into hours; spins use 1.
    auto at = [](const std::vector<int64_t>& v, double q, double scale) -> Json {
      const int64_t x = Percentile(v, q);
      if (v.empty() || x == GameStats::kNotMet) return nullptr;
      return static_cast<double>(x) / scale;
    };
    milestones[name] = {{"players", m.spins.size()},
                        {"share_met", Ratio(reached, n)},
                        {"p10_spins", at(m.spins, 0.1, 1)},
                        {"median_spins", at(m.spins, 0.5, 1)},
                        {"p90_spins", at(m.spins, 0.9, 1)},
                        {"median_hours", at(m.millis, 0.5, 3.6e6)}};
  }
  j["milestones"] = milestones;
  j["journeys_out_of_gold"] = s.outOfGold;
  j["journeys_stalled"] = s.stalls;
  j["threads"] = threads;
  j["seconds"] = seconds;
  j["spins_per_second"] = Ratio(paid, seconds);
  // Counts a thread number below 1 as one thread, so the divisor does not become zero or negative
  // through it.
  j["spins_per_second_per_thread"] = Ratio(paid, seconds * std::max(1, threads));
  const double slowest = static_cast<double>(s.slowestJourneyMillis) / 1000.0;
  // Scaled to 5,000 spins so that runs with journeys of different lengths compare: 2 s for 1,000
  // spins reads as 10 s.
  j["slowest_journey"] = {{"seconds", slowest},
                          {"paid_spins", s.slowestJourneySpins},
                          {"seconds_per_5000_spins",
                           5000 * Ratio(slowest, static_cast<double>(s.slowestJourneySpins))}};

  std::string t;
  char buf[512];
  // Appends one printf-style line to the text. A line longer than the buffer is cut, not overrun.
  // The arguments go through C varargs, so their types must match the format exactly; hence the
  // casts to long long types and the c_str() calls at the call sites.
  auto f = [&](const char* fmt, auto... a) {
    std::snprintf(buf, sizeof buf, fmt, a...);
    t += buf;
    t += "\n";
  };
  f("Eggline whole-game bot: %llu players, %llu paid spins (+%llu free), %.1f h of play (%.1f min per 100 spins)",
    (unsigned long long)s.players, (unsigned long long)s.paidSpins, (unsigned long long)s.freeSpins, hours,
    j["minutes_per_100_spins"].get<double>());
  f("  bingo %.2f per 100 paid spins (free spins' bingos counted, free spins not), bonus game %.1f%% of bingos",
    j["bingo_per_100"].get<double>(), 100 * j["bonus_share_of_bingos"].get<double>());
  f("  return per bet       %.4f (all bets); from play %.4f (without the newcomer gift and top-ups)",
    j["return_per_bet"].get<double>(), j["play_return_per_bet"].get<double>());
  // Sources appear in alphabetical order, carried over from the std::map they were summed in.
  for (const auto& [src, v] : allSplit.items()) f("    %-18s %.4f", src.c_str(), v.get<double>());
  for (const auto& e : perBet) {
    f("  bet index %d (bet %.0f): %llu paid spins, return per bet %.4f, from play %.4f", e["bet_index"].get<int>(),
      e["bet"].get<double>(), (unsigned long long)e["paid_spins"].get<uint64_t>(), e["return_per_bet"].get<double>(),
      e["play_return_per_bet"].get<double>());
    for (const auto& [src, v] : e["return_by_source"].items()) f("    %-18s %.4f", src.c_str(), v.get<double>());
    for (const auto& [src, v] : e["money_per_1000_spins_by_source"].items())
      f("    money %-12s $%.2f per 1,000 spins", src.c_str(), v.get<double>());
    for (const auto& [src, v] : e["fragments_per_1000_spins_by_source"].items())
      f("    pieces %-11s %.2f per 1,000 spins", src.c_str(), v.get<double>());
  }
  t += "  gold over a journey  (paid spins: P10 / P50 / P90)\n";
  for (size_t i = 0; i < s.curve.size(); ++i)
    f("    %8llu  %12lld %12lld %12lld", (unsigned long long)s.curveSpins[i], (long long)Percentile(s.curve[i], 0.1),
      (long long)Percentile(s.curve[i], 0.5), (long long)Percentile(s.curve[i], 0.9));
  f("  first top-up dialog  %llu of %llu players, after %.1f paid spins (%.1f min) on average",
    (unsigned long long)s.topUpPlayers, (unsigned long long)s.players, j["first_top_up"]["avg_spins"].get<double>(),
    j["first_top_up"]["avg_minutes"].get<double>());
  f("  levels per hour      %.2f", j["levels_per_hour"].get<double>());
  f("  money per hour       $%.2f (earned %s)", j["money_per_hour"].get<double>(),
    Money(static_cast<double>(s.moneyEarnedMicro)).c_str());
  f("  ads per hour         %.2f", j["ads_per_hour"].get<double>());
  for (const auto& [k, v] : ads.items())
    f("    %-24s %8llu  %.2f/h", k.c_str(), (unsigned long long)v["ads"].get<uint64_t>(), v["per_hour"].get<double>());
  f("  dialogs per hour     %.2f", j["dialogs_per_hour"].get<double>());
  for (const auto& [k, v] : dialogs.items())
    f("    %-24s %8llu  %.2f/h", k.c_str(), (unsigned long long)v["shown"].get<uint64_t>(), v["per_hour"].get<double>());
  f("  cash-out, cheapest money offer ($%d): players, paid spins and hours until each press", s.cashOfferAmount);
  for (const auto& st : steps)
    f("    press %d  %-36s %6llu players  %10.1f spins  %8.2f h", st["press"].get<int>(),
      st["needs"].get<std::string>().c_str(), (unsigned long long)st["players"].get<uint64_t>(),
      st["avg_spins"].get<double>(), st["avg_hours"].get<double>());
  t += "  milestones           (paid spins: P10 / median / P90 of the players; - = not met in the journey)\n";
  for (const auto& [name, m] : milestones.items()) {
    // Shows null as "-", as the heading above explains. It returns a string by value; the c_str()
    // pointers taken from it below stay valid until the whole f call has ended.
    auto txt = [](const Json& v) {
      char b[32];
      if (v.is_null()) return std::string("-");
      std::snprintf(b, sizeof b, "%.0f", v.get<double>());
      return std::string(b);
    };
    // The hours are cut to five characters, not rounded: 12.345678 prints as 12.34 and 123.456789
    // as 123.4.
    f("    %-16s %5.1f %% met  %8s %8s %8s  median %s h", name.c_str(), 100 * m["share_met"].get<double>(),
      txt(m["p10_spins"]).c_str(), txt(m["median_spins"]).c_str(), txt(m["p90_spins"]).c_str(),
      m["median_hours"].is_null() ? "-" : std::to_string(m["median_hours"].get<double>()).substr(0, 5).c_str());
  }
  // Printed only when some journey ended early; the JSON carries both counts even when they are
  // zero.
  if (s.outOfGold || s.stalls)
    f("  journeys ended early %llu out of gold, %llu stalled", (unsigned long long)s.outOfGold,
      (unsigned long long)s.stalls);
  f("  speed                %.0f paid spins/s, %.0f per thread (%d thread(s)), %.2f s; slowest journey %.2f s for %llu spins",
    j["spins_per_second"].get<double>(), j["spins_per_second_per_thread"].get<double>(), threads, seconds, slowest,
    (unsigned long long)s.slowestJourneySpins);
  return {j, t};
}
