// eggline-sim: plays the game's own slot and board-feature logic without
// presentation for many spins and reports the balance figures.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "core/config_mgr.h"
#include "core/content_error.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "game_bot.h"
#include "game_report.h"
#include "html_report.h"
#include "par_sheet.h"
#include "sim_player.h"
#include "sim_stats_json.h"
#include "sdk/sdk_config.h"
#include "slot/table_check.h"

namespace {

// Scrambles a 64-bit value so that neighbouring inputs give unrelated outputs. It relies on
// unsigned arithmetic wrapping around. Stream seeds come from it, so changing a constant or a
// shift changes the result of every math run for a given seed.
uint64_t SplitMix64(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// Gives 0 for a zero denominator, so a run without bingos or triggers reports 0 and not NaN, which
// the JSON library would write as null.
double Ratio(double a, double b) { return b != 0 ? a / b : 0; }

// The two forms of one result; Emit prints one of them, and the HTML page is built from the JSON.
struct Report {
  nlohmann::ordered_json json;
  std::string text;
};

// Fills the JSON first and then takes most figures of the text from it, so the two forms agree.
// The bet is the gold staked per paid spin, as Output derives it from the totals, and wins are
// divided by it to get figures in bets.
Report BuildReport(const SimStats& s, const SimOptions& o, double bet, double seconds) {
  nlohmann::ordered_json j;
  const double n = static_cast<double>(s.paidSpins);
  const double totalBet = static_cast<double>(s.totalBet);
  const double lineWin = static_cast<double>(s.lineWinBase + s.lineWinFree);
  const double rtp = Ratio(lineWin, totalBet);
  // Per paid spin, in bets: mean = rtp, E[x^2] from the summed squares.
  const double meanSq = n > 0 ? static_cast<double>(s.sumSqWin) / (bet * bet) / n : 0;
  // Variance as mean square minus squared mean. Example: bet 100 and two spins winning 0 and 300
  // give rtp 1.5 and a mean square of 9 / 2 = 4.5, so the variance is 2.25 and the deviation 1.5.
  // The max absorbs a tiny negative result of rounding when all wins are nearly equal.
  const double var = std::max(0.0, meanSq - rtp * rtp);
  const double sd = std::sqrt(var);
  // The error of the mean shrinks with the root of the spins: in that example it is 1.5 / sqrt(2),
  // about 1.06. A single spin says nothing about spread, so it reports 0.
  const double se = n > 1 ? std::sqrt(var / n) : 0;
  const double ciLo = rtp - 1.96 * se, ciHi = rtp + 1.96 * se;

  j["spins"] = s.paidSpins;
  j["free_spins"] = s.freeSpins;
  j["threads"] = o.threads;
  j["streams"] = o.streams;
  j["seed"] = o.seed;
  j["bet"] = bet;
  j["total_bet"] = s.totalBet;
  j["rtp_line"] = rtp;
  j["rtp_line_se"] = se;
  j["rtp_line_ci95"] = {ciLo, ciHi};
  j["rtp_base"] = Ratio(static_cast<double>(s.lineWinBase), totalBet);
  j["rtp_free"] = Ratio(static_cast<double>(s.lineWinFree), totalBet);
  // Indexed by phase number in both loops over kPhases, so it needs one name per phase, in the
  // same order.
  const char* phaseNames[] = {"1-100", "101-1000", "1001+"};
  nlohmann::ordered_json phases;
  // The phase totals hold staked gold, so the number of spins is the stake divided by the bet:
  // 5,000 gold at bet 100 are 50 spins.
  for (int i = 0; i < SimStats::kPhases; ++i)
    phases[phaseNames[i]] = {{"spins", static_cast<double>(s.phaseBet[i]) / bet},
                             {"rtp_line", Ratio(static_cast<double>(s.phaseWin[i]), static_cast<double>(s.phaseBet[i]))}};
  j["rtp_line_by_journey_phase"] = phases;
  j["hit_rate"] = Ratio(static_cast<double>(s.hits), n);
  j["hit_rate_base_lines"] = Ratio(static_cast<double>(s.baseHits), n);
  j["volatility_sd_bets"] = sd;
  j["volatility_index"] = 1.96 * sd;
  j["max_win_bets"] = Ratio(static_cast<double>(s.maxWin), bet);
  nlohmann::ordered_json hist = nlohmann::ordered_json::array();
  // Bucket 0 holds the spins without a win. Bucket 1 is open at 0, since a win of exactly 0
  // belongs to the bucket before it. Each later one includes its lower limit and excludes its
  // upper, and the last has no upper limit. For limits 1, 2 and 5 at the positions from 1, the
  // labels would read (0,1), [1,2), [2,5) and >=5.
  for (int i = 0; i < SimStats::kBuckets; ++i) {
    std::string label;
    if (i == 0) label = "0";
    else if (i == SimStats::kBuckets - 1) label = ">=" + nlohmann::json(SimStats::kBucketLimits[i - 1]).dump();
    else
      label = (i == 1 ? std::string("(0,") : "[" + nlohmann::json(SimStats::kBucketLimits[i - 1]).dump() + ",") +
              nlohmann::json(SimStats::kBucketLimits[i]).dump() + ")";
    hist.push_back({{"bets", label}, {"spins", s.histogram[i]}, {"share", Ratio(static_cast<double>(s.histogram[i]), n)}});
  }
  j["win_histogram"] = hist;
  j["free_trigger_rate"] = Ratio(static_cast<double>(s.freeTriggers), n);
  // The inverse of the rate above: 200 triggers in 30,000 spins mean every 150 spins. A run
  // without triggers reports 0 here, not infinity.
  j["free_trigger_every"] = Ratio(n, static_cast<double>(s.freeTriggers));
  j["free_spins_per_trigger"] = Ratio(static_cast<double>(s.freeSequenceSpins), static_cast<double>(s.freeTriggers));
  // Divided by triggers and not by free spins, so it is the win of a whole free-spin sequence.
  j["free_avg_win_bets"] = Ratio(static_cast<double>(s.lineWinFree) / bet, static_cast<double>(s.freeTriggers));
  j["bingo_per_100"] = 100 * Ratio(static_cast<double>(s.bingos), n);
  j["bingo_lines_per_bingo"] = Ratio(static_cast<double>(s.bingoLines), static_cast<double>(s.bingos));
  // Money is totalled in millionths as whole numbers, so that sums of shards are exact. It becomes
  // a fraction only here, for display.
  j["bingo_payout"] = {{"money", static_cast<double>(s.bingoMoneyMicro) / 1e6},
                       {"gold", s.bingoGold},
                       {"gifts", s.bingoGifts},
                       {"money_per_bingo", Ratio(static_cast<double>(s.bingoMoneyMicro) / 1e6, static_cast<double>(s.bingos))},
                       {"gold_per_bingo_bets", Ratio(static_cast<double>(s.bingoGold) / bet, static_cast<double>(s.bingos))}};
  j["bonus_per_100"] = 100 * Ratio(static_cast<double>(s.bonusGames), n);
  j["bonus_share_of_bingos"] = Ratio(static_cast<double>(s.bonusGames), static_cast<double>(s.bingos));
  const double bg = static_cast<double>(s.bonusGames);
  j["bonus_avg_payout"] = {{"picks", Ratio(static_cast<double>(s.bonusPicks), bg)},
                           {"money", Ratio(static_cast<double>(s.bonusMoneyMicro) / 1e6, bg)},
                           {"gold", Ratio(static_cast<double>(s.bonusGold), bg)},
                           {"gifts", Ratio(static_cast<double>(s.bonusGifts), bg)}};
  // The array order is fixed: 0 grand, 1 major, 2 minor, 3 mini. The text form and the trigger
  // chart of the HTML page rely on the same names.
  j["jackpots"] = {{"grand", s.jackpots[0]}, {"major", s.jackpots[1]}, {"minor", s.jackpots[2]}, {"mini", s.jackpots[3]},
                   {"money", static_cast<double>(s.jackpotMoneyMicro) / 1e6}};
  nlohmann::ordered_json eggs;
  for (const auto& [type, e] : s.eggPrizes) {
    // The numeric prize type is turned into a readable key; the number itself is kept in the
    // "type" field beside the count and amount.
    const char* name = type == 1 ? "money" : type == 2 ? "gold" : type == 3 ? "gift" : type == 1001 ? "grand"
                     : type == 1002 ? "major" : type == 1003 ? "minor" : type == 1004 ? "mini" : "other";
    eggs[name] = {{"type", type}, {"count", e.count}, {"amount", static_cast<double>(e.amountMicro) / 1e6}};
  }
  // Free spins count in the divisor too, unlike in the rates above, which are per paid spin.
  j["eggs_per_spin"] = Ratio(static_cast<double>(s.eggs), n + static_cast<double>(s.freeSpins));
  j["egg_prizes"] = eggs;
  // Sums the bingo and bonus money. The jackpot money is listed with the jackpots and is not added
  // here.
  const double money = static_cast<double>(s.bingoMoneyMicro + s.bonusMoneyMicro) / 1e6;
  j["money_per_1000"] = 1000 * Ratio(money, n);
  j["journeys"] = s.journeys;
  j["top_ups_per_1000"] = 1000 * Ratio(static_cast<double>(s.topUps), n);
  j["journeys_out_of_gold"] = s.bustJourneys;
  // Averaged over the journeys that ran out of gold, not over all of them, so it does not say how
  // likely that is; the count before it does.
  j["avg_spins_to_first_top_up"] = Ratio(static_cast<double>(s.spinsToFirstBust), static_cast<double>(s.bustJourneys));
  j["filler_guard_fills"] = s.guardFills;
  j["seconds"] = seconds;
  j["spins_per_second"] = Ratio(n, seconds);
  j["all_spins_per_second"] = Ratio(n + static_cast<double>(s.freeSpins), seconds);

  std::string t;
  auto line = [&](const std::string& l) { t += l + "\n"; };
  char buf[512];
  // Formats one line into the shared buffer and appends it. Text past 511 characters would be cut.
  // The arguments go through C varargs unchecked, so 64-bit counters are cast to match %llu and
  // %lld.
  auto f = [&](const char* fmt, auto... a) {
    std::snprintf(buf, sizeof buf, fmt, a...);
    line(buf);
  };
  f("Eggline balance simulation: %llu paid spins (+%llu free), %d stream(s) on %d thread(s), seed %llu, bet %.0f",
    (unsigned long long)s.paidSpins, (unsigned long long)s.freeSpins, o.streams, o.threads, (unsigned long long)o.seed,
    bet);
  f("  total bet            %.0f gold", totalBet);
  f("  line RTP             %.4f  (SE %.4f, 95%% CI %.4f .. %.4f)", rtp, se, ciLo, ciHi);
  f("    base game          %.4f", j["rtp_base"].get<double>());
  f("    free spins         %.4f", j["rtp_free"].get<double>());
  // Reads the phase figures back from the JSON object by name, so both outputs show the same
  // numbers.
  for (int i = 0; i < SimStats::kPhases; ++i)
    f("    journey spins %-8s %.4f  (%.0f spins)", phaseNames[i], phases[phaseNames[i]]["rtp_line"].get<double>(),
      phases[phaseNames[i]]["spins"].get<double>());
  f("  hit rate             %.4f  (own lines %.4f)", j["hit_rate"].get<double>(), j["hit_rate_base_lines"].get<double>());
  f("  volatility           SD %.2f bets per spin, index %.2f", sd, 1.96 * sd);
  f("  max win              %.1f bets", j["max_win_bets"].get<double>());
  line("  win histogram (bets per paid spin):");
  for (const auto& h : hist)
    f("    %-12s %12llu  %.5f", h["bets"].get<std::string>().c_str(), (unsigned long long)h["spins"].get<uint64_t>(),
      h["share"].get<double>());
  f("  free spins           triggered every %.1f spins (rate %.5f), %.2f spins each, average win %.2f bets",
    j["free_trigger_every"].get<double>(), j["free_trigger_rate"].get<double>(), j["free_spins_per_trigger"].get<double>(),
    j["free_avg_win_bets"].get<double>());
  f("  bingo                %.2f per 100 spins, %.2f lines each", j["bingo_per_100"].get<double>(),
    j["bingo_lines_per_bingo"].get<double>());
  f("    payouts            money $%.2f, gold %lld, gifts %lld", static_cast<double>(s.bingoMoneyMicro) / 1e6,
    (long long)s.bingoGold, (long long)s.bingoGifts);
  f("  bonus game           %.2f per 100 spins (%.1f%% of bingos); average %.1f picks, $%.2f, %.0f gold, %.2f gifts",
    j["bonus_per_100"].get<double>(), 100 * j["bonus_share_of_bingos"].get<double>(),
    j["bonus_avg_payout"]["picks"].get<double>(), j["bonus_avg_payout"]["money"].get<double>(),
    j["bonus_avg_payout"]["gold"].get<double>(), j["bonus_avg_payout"]["gifts"].get<double>());
  f("    jackpots           grand %llu, major %llu, minor %llu, mini %llu", (unsigned long long)s.jackpots[0],
    (unsigned long long)s.jackpots[1], (unsigned long long)s.jackpots[2], (unsigned long long)s.jackpots[3]);
  f("  eggs                 %.3f per spin", j["eggs_per_spin"].get<double>());
  for (const auto& [name, e] : eggs.items())
    f("    %-8s %12llu prizes, total %.2f", name.c_str(), (unsigned long long)e["count"].get<uint64_t>(),
      e["amount"].get<double>());
  f("  money earned         $%.2f per 1,000 spins", j["money_per_1000"].get<double>());
  f("  gold top-ups         %.3f per 1,000 spins; %llu of %llu journeys ran out, after %.0f spins on average",
    j["top_ups_per_1000"].get<double>(), (unsigned long long)s.bustJourneys, (unsigned long long)s.journeys,
    j["avg_spins_to_first_top_up"].get<double>());
  // Printed only when it happened; the JSON carries the count in each case.
  if (s.guardFills) f("  filler guard         %llu boards ended with type 1010", (unsigned long long)s.guardFills);
  f("  speed                %.0f paid spins/s (%.0f with free spins), %.2f s", j["spins_per_second"].get<double>(),
    j["all_spins_per_second"].get<double>(), seconds);
  return {j, t};
}

// The carriage return redraws the same line. At a share of 0.5 the precision takes 20 of the 40
// hash marks and the width pads 20 blanks, so the literal must hold at least `width` marks. An
// empty plan counts as done. It goes to standard error, which keeps it out of JSON on standard
// output.
void Progress(const std::atomic<uint64_t>& done, uint64_t total, double seconds) {
  const int width = 40;
  double share = total ? static_cast<double>(done.load()) / static_cast<double>(total) : 1;
  int filled = static_cast<int>(share * width);
  std::fprintf(stderr, "\r[%.*s%*s] %5.1f%% %llu/%llu spins %.1f s", filled, "########################################",
               width - filled, "", 100 * share, (unsigned long long)done.load(), (unsigned long long)total, seconds);
  std::fflush(stderr);
}


// "K/N": the K-th (1-based) of N parts of a run.
struct Shard {
  // The default 1/1 is the whole run, so callers need no special case for a run without --shard.
  int k = 1, n = 1;
};

// Accepts digits only, at most six per number, so stoi cannot overflow and signs, blanks and a
// second slash are refused. "3/8" gives k = 3 and n = 8, while "0/8" and "9/8" pass the first
// check and fail the range check. On failure `out` may already hold part of the input.
bool ParseShard(const std::string& text, Shard& out, std::string& error) {
  size_t slash = text.find('/');
  auto whole = [](const std::string& t, int& v) {
    if (t.empty() || t.size() > 6 || t.find_first_not_of("0123456789") != std::string::npos) return false;
    v = std::stoi(t);
    return true;
  };
  if (slash == std::string::npos || !whole(text.substr(0, slash), out.k) || !whole(text.substr(slash + 1), out.n)) {
    error = "--shard must be K/N with whole numbers, e.g. 3/8";
    return false;
  }
  if (out.n < 1 || out.k < 1 || out.k > out.n) {
    error = "--shard " + text + ": K must be between 1 and N, and N at least 1";
    return false;
  }
  return true;
}

// What a result depends on: two results merge only when all of it is equal.
nlohmann::ordered_json RunFields(const SimOptions& o, const std::string& dataVersion) {
  // Threads are left out on purpose: they change the speed, not the result. The shard is added
  // later by Emit. Merge compares these keys and rebuilds its options from them, so an option that
  // affects results has to be listed here, and a renamed key has to be renamed there too.
  return {{"seed", o.seed},
          {"streams", o.streams},
          {"spins", o.spins},
          {"bet_index", o.betIndex},
          {"spins_per_player", o.spinsPerPlayer},
          {"extra_free_spins", o.acceptExtraFreeSpins},
          {"data_version", dataVersion}};
}

// Spins of stream `i` of a run: the streams split the run's spins evenly.
uint64_t StreamShare(const SimOptions& o, int i) {
  // The first streams take the remainder, one spin each: 10 spins over 4 streams are 3, 3, 2 and
  // 2. The shares add up to o.spins exactly.
  const auto t = static_cast<uint64_t>(o.streams);
  return o.spins / t + (static_cast<uint64_t>(i) < o.spins % t ? 1 : 0);
}

// Depends on the run's seed and the stream number alone, so a stream plays the same spins in each
// shard layout and on each thread count. The number is mixed before the XOR because a plain seed ^
// i would make stream 1 of seed 0 equal to stream 0 of seed 1.
uint64_t StreamSeed(const SimOptions& o, int i) { return SplitMix64(o.seed ^ SplitMix64(static_cast<uint64_t>(i) + 1)); }

// Adds the run fields and the raw totals to a summary, writes the HTML page
// when asked, and prints the summary as JSON or text.
int Emit(nlohmann::ordered_json summary, const std::string& text, const nlohmann::ordered_json& run,
         const std::string& shardText, nlohmann::ordered_json totals, bool json, const std::string& reportFile) {
  // The shard is stored inside "run", where Merge looks for it and takes it out before comparing.
  // A merged result has none and so counts as 1/1.
  summary["run"] = run;
  if (!shardText.empty()) summary["run"]["shard"] = shardText;
  summary["totals"] = std::move(totals);
  // The page is written before anything is printed, so a failed write returns 1 with nothing on
  // standard output.
  if (!reportFile.empty()) {
    std::string error;
    if (!WriteHtmlReport(reportFile, summary, error)) {
      std::fprintf(stderr, "eggline-sim: %s\n", error.c_str());
      return 1;
    }
  }
  if (json)
    std::cout << summary.dump(2) << "\n";
  else
    std::cout << text;
  return 0;
}

int Output(const SimStats& total, const SimOptions& o, double seconds, const nlohmann::ordered_json& run,
           const std::string& shardText, bool json, const std::string& reportFile) {
  // The bet is not stored in the totals but follows from them: stake divided by paid spins. This
  // way a fresh run and a merged one reach the same figure.
  double bet = total.paidSpins ? static_cast<double>(total.totalBet) / static_cast<double>(total.paidSpins) : 0;
  Report r = BuildReport(total, o, bet, seconds);
  return Emit(std::move(r.json), r.text, run, shardText, StatsToJson(total), json, reportFile);
}

// Declared ahead because Merge needs it and its definition comes further down.
int OutputGame(const GameStats& total, int threads, double seconds, const nlohmann::ordered_json& run,
               const std::string& shardText, bool json, const std::string& reportFile);

// Adds the raw totals of all shards and then reports them through the same path as a single run.
// The first file fixes the run fields and the number of parts, and later files must match both.
// Problems end the merge with 1 before anything is printed, so a partial sum is never reported.
int Merge(const std::vector<std::string>& files, bool json, const std::string& reportFile) {
  if (files.empty()) {
    std::fprintf(stderr, "eggline-sim merge: name at least one result file\n");
    return 1;
  }
  nlohmann::ordered_json run;
  SimStats total;
  GameStats gameTotal;
  int threads = 0;
  double seconds = 0;
  int n = 0;
  std::vector<bool> seen;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "eggline-sim merge: cannot read %s\n", file.c_str());
      return 1;
    }
    nlohmann::ordered_json j;
    try {
      j = nlohmann::ordered_json::parse(in);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "eggline-sim merge: %s is not JSON (%s)\n", file.c_str(), e.what());
      return 1;
    }
    if (!j.is_object() || !j.contains("run") || !j["run"].is_object() || !j.contains("totals")) {
      std::fprintf(stderr, "eggline-sim merge: %s is not a result of eggline-sim --json\n", file.c_str());
      return 1;
    }
    // A copy, so the shard can be taken out for the comparison while j stays whole.
    nlohmann::ordered_json r = j["run"];
    // A result without a shard is a complete run, so it forms a valid merge of one file.
    std::string shardText = r.value("shard", std::string("1/1"));
    r.erase("shard");
    Shard sh;
    std::string error;
    if (!ParseShard(shardText, sh, error)) {
      std::fprintf(stderr, "eggline-sim merge: %s: %s\n", file.c_str(), error.c_str());
      return 1;
    }
    if (run.is_null()) {
      run = r;
      n = sh.n;
      seen.assign(static_cast<size_t>(n), false);
    } else {
      // Names the first field that differs. This also keeps a math result and a game result apart,
      // since their sets of keys are not the same.
      for (const auto& [key, value] : run.items())
        if (!r.contains(key) || r[key] != value) {
          std::fprintf(stderr, "eggline-sim merge: %s differs in '%s' (%s, expected %s)\n", file.c_str(), key.c_str(),
                       r.contains(key) ? r[key].dump().c_str() : "missing", value.dump().c_str());
          return 1;
        }
      // The loop above finds keys that are missing or different; the size check finds extra ones.
      // The number of parts must match as well, as 1/4 and 2/8 split the run differently.
      if (r.size() != run.size() || sh.n != n) {
        std::fprintf(stderr, "eggline-sim merge: %s differs in 'shard' (%s is not a part of %d)\n", file.c_str(),
                     shardText.c_str(), n);
        return 1;
      }
    }
    // ParseShard guarantees 1 <= k <= n and n equals the size of the list, so the index is in
    // range. Adding a shard twice would count its spins twice.
    if (seen[static_cast<size_t>(sh.k - 1)]) {
      std::fprintf(stderr, "eggline-sim merge: shard %s is given twice\n", shardText.c_str());
      return 1;
    }
    seen[static_cast<size_t>(sh.k - 1)] = true;
    // The mode may be read from the first file's fields because this file has just been found
    // equal to them.
    if (run.value("mode", std::string()) == "game") {
      try {
        gameTotal.Merge(GameStatsFromJson(j["totals"]));
      } catch (const std::exception& e) {
        std::fprintf(stderr, "eggline-sim merge: %s: %s\n", file.c_str(), e.what());
        return 1;
      }
      // The threads of the game shards are added up, because the speed per thread is reported for
      // the merged run.
      if (j.contains("threads") && j["threads"].is_number_integer()) threads += j["threads"].get<int>();
    } else {
      try {
        total.Merge(StatsFromJson(j["totals"]));
      } catch (const StatsFormatError& e) {
        std::fprintf(stderr, "eggline-sim merge: %s: %s\n", file.c_str(), e.what());
        return 1;
      }
    }
    // The longest shard counts, as if all had run side by side: 40, 55 and 50 seconds give 55.
    if (j.contains("seconds") && j["seconds"].is_number()) seconds = std::max(seconds, j["seconds"].get<double>());
  }
  std::string missing;
  // Collects the gaps before stopping, so that one message names them all; with parts 1 and 3 of 4
  // present it lists 2/4, 4/4.
  for (int k = 0; k < n; ++k)
    if (!seen[static_cast<size_t>(k)]) missing += (missing.empty() ? "" : ", ") + std::to_string(k + 1) + "/" + std::to_string(n);
  if (!missing.empty()) {
    std::fprintf(stderr, "eggline-sim merge: shards missing: %s\n", missing.c_str());
    return 1;
  }
  if (run.value("mode", std::string()) == "game")
    return OutputGame(gameTotal, std::max(1, threads), seconds, run, "", json, reportFile);
  // Rebuilds the options that the report shows from the run fields. at() throws on a missing key
  // and get() on a wrong type, and both end in the message below.
  SimOptions o;
  try {
    o.seed = run.at("seed").get<uint64_t>();
    o.streams = run.at("streams").get<int>();
    // The run fields hold no thread count, so the merged report shows the number of streams in its
    // place.
    o.threads = o.streams;
    o.spins = run.at("spins").get<uint64_t>();
    o.betIndex = run.at("bet_index").get<int>();
    o.spinsPerPlayer = run.at("spins_per_player").get<uint64_t>();
    o.acceptExtraFreeSpins = run.at("extra_free_spins").get<bool>();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "eggline-sim merge: the run fields are damaged (%s)\n", e.what());
    return 1;
  }
  return Output(total, o, seconds, run, "", json, reportFile);
}

// What a game result depends on: two results merge only when all of it is equal.
nlohmann::ordered_json GameRunFields(const GameBotOptions& g, const std::string& dataVersion) {
  // "mode" tells Merge which kind of totals follows; the math run has no such field. Like
  // RunFields this leaves out the thread count, and Merge compares the fields value by value, so
  // options that change how a journey plays belong here.
  return {{"mode", "game"},
          {"seed", g.seed},
          {"players", g.players},
          {"spins_per_player", g.spinsPerPlayer},
          {"policy", g.policy == GameBotOptions::Policy::ClaimAll ? "claim-all" : "close-all"},
          {"bet_index", g.betIndex},
          {"bet_raise", g.betRaise},
          {"auto_spin", g.autoSpin},
          {"tick", g.tick},
          {"frame", g.frame},
          {"sdk", g.sdkJson},
          {"start_money", g.startMoney},
          {"start_gold_bets", g.startGoldBets},
          {"data_version", dataVersion}};
}

int OutputGame(const GameStats& total, int threads, double seconds, const nlohmann::ordered_json& run,
               const std::string& shardText, bool json, const std::string& reportFile) {
  GameReport r = BuildGameReport(total, threads, seconds);
  return Emit(std::move(r.json), r.text, run, shardText, GameStatsToJson(total), json, reportFile);
}

// Plays the players of this shard (player p belongs to shard p % N + 1),
// spread over the threads; every player is seeded from the run's seed and
// its number, so the report does not depend on the threads or the shards.
int RunGame(GameBotOptions g, const Shard& shard, const std::string& shardText, bool json, const std::string& reportFile,
            bool bar) {
  // Players are dealt out in turn: with 7 players (0 to 6), shard 2/3 gets 1 and 4. Over all
  // shards each player is played exactly once.
  std::vector<uint64_t> mine;
  for (uint64_t p = 0; p < g.players; ++p)
    if (p % static_cast<uint64_t>(shard.n) == static_cast<uint64_t>(shard.k - 1)) mine.push_back(p);
  // No more threads than players, since the rest would find nothing to do, and at least one so
  // that the code below also works for an empty list.
  const int threads = static_cast<int>(std::max<size_t>(1, std::min<size_t>(static_cast<size_t>(g.threads), mine.size())));
  // One bot per thread, created before the threads start. A bot plays many players one after the
  // other and gathers their figures, so the workers share no statistics and need no lock for them.
  std::vector<std::unique_ptr<GameBot>> bots;
  for (int t = 0; t < threads; ++t) bots.push_back(std::make_unique<GameBot>(g));
  std::atomic<uint64_t> progress{0};
  // Index of the next player to hand out. fetch_add gives each index to one worker only, and a
  // faster worker comes back for more.
  std::atomic<size_t> next{0};
  std::atomic<int> running{threads};
  std::mutex errorMutex;
  std::string error;
  auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&, t] {
      try {
        for (size_t i = next.fetch_add(1); i < mine.size(); i = next.fetch_add(1)) bots[t]->Run(mine[i], 1, progress);
      } catch (const std::exception& e) {
        // Keeps the first error only. Moving `next` to the end makes the other workers stop after
        // the player they are on.
        std::lock_guard lock(errorMutex);
        if (error.empty()) error = e.what();
        next.store(mine.size());
      }
      // Also reached after a caught exception; otherwise the waiting loop below would not end.
      running.fetch_sub(1);
    });
  const uint64_t planned = static_cast<uint64_t>(mine.size()) * g.spinsPerPlayer;
  while (running.load() > 0) {
    // With a bar the interval is the redraw rate; without one the shorter wait lets the program
    // end soon after the last worker.
    std::this_thread::sleep_for(std::chrono::milliseconds(bar ? 200 : 20));
    if (bar && error.empty())
      Progress(progress, planned, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  // After the joins no worker is running, so the error text and the bots' figures can be read
  // without a lock.
  for (auto& w : workers) w.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (bar) std::fprintf(stderr, "\n");
  if (!error.empty()) {
    std::fprintf(stderr, "eggline-sim: error: %s\n", error.c_str());
    return 1;
  }
  // The figures are merged only when no worker failed, so an incomplete run prints no report.
  GameStats total;
  for (auto& b : bots) total.Merge(b->stats());
  return OutputGame(total, threads, seconds, GameRunFields(g, engine::Resources::DataVersion()), shardText, json,
                    reportFile);
}

}  // namespace

// Parses the options and then takes one of four ways: merge, par-sheet, the whole-game bot or the
// math run. Exit codes used here are 0 for success, 1 for wrong input or a failed run, 2 for bad
// game content and 3 for a par sheet with missed targets. Scripts can tell them apart, so keep
// them stable.
int main(int argc, char** argv) {
  CLI::App app{"eggline-sim: plays the Eggline slot and board-feature logic for many spins and reports its balance"};
  SimOptions o;
  bool json = false;
  bool noProgress = false;
  std::string dataDir, shardText, reportFile;
  // hardware_concurrency may return 0 when the number is unknown. The value serves only the note
  // about using more threads than cores.
  unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  app.add_option("--spins", o.spins, "paid spins to play (free spins come on top)")
      ->check(CLI::Range(uint64_t{1}, uint64_t{1000000000000ull}));
  app.add_option("--seed", o.seed, "seed of the random source; stream seeds derive from it");
  app.add_option("--threads", o.threads, "worker threads (1..1024); also the number of streams when --streams is not given")
      ->check(CLI::Range(1, 1024));
  app.add_option("--streams", o.streams,
                 "independent streams of the run, one world and generator each (1..1000000; default: --threads); "
                 "the threads play them, so a run gives the same result on any number of threads")
      ->check(CLI::Range(1, 1000000));
  app.add_option("--shard", shardText,
                 "K/N: play only the K-th of N parts of the run (the streams i with i % N = K - 1); "
                 "'eggline-sim merge' adds the parts' --json results up to the whole run");
  app.add_option("--bet-index", o.betIndex, "index into the \"bet_list\" setting (0 = the lowest bet)")
      ->check(CLI::Range(0, 1000));
  app.add_option("--spins-per-player", o.spinsPerPlayer,
                 "start a fresh player every N paid spins (default 0: one long journey per stream)");
  app.add_flag("--extra-free-spins", o.acceptExtraFreeSpins,
               "accept the offer of \"free_spin_extre\" more free spins at the end of each sequence");
  app.add_option("--show-boards", o.showBoards, "print the first N boards of the first stream on standard error")
      ->check(CLI::Range(0, 1000000));
  app.add_flag("--json", json, "print the summary as JSON on standard output (with the raw totals, for merge)");
  app.add_option("--report", reportFile, "also write a self-contained HTML par sheet with charts to this file");
  app.add_flag("--no-progress", noProgress, "no progress bar on standard error");
  app.add_option("--data", dataDir, "data directory holding config/*.json")->check(CLI::ExistingDirectory);

  // The whole-game bot.
  GameBotOptions g;
  bool game = false;
  std::string policy = "claim-all", sdkFile;
  app.add_flag("--game", game,
               "play the real game headless (loading scene, main screen, dialogs, simulated SDK and ads) with a "
               "policy for every choice; --players journeys of --spins-per-player paid spins");
  app.add_option("--players", g.players, "--game: players (journeys) to play, each seeded from --seed and its number")
      ->check(CLI::Range(uint64_t{1}, uint64_t{10000000}));
  app.add_option("--policy", policy, "--game: answer every offer by watching its ad (claim-all) or close it (close-all)")
      ->check(CLI::IsMember({"claim-all", "close-all"}));
  app.add_option("--bet-raise", g.betRaise,
                 "--game: before each spin play the highest bet up to --bet-index that leaves at least N bets of "
                 "gold (0: always --bet-index)")
      ->check(CLI::Range(0, 1000000));
  app.add_flag("--auto-spin", g.autoSpin, "--game: spin with the game's auto spin (100/50/10) instead of a tap per spin");
  app.add_option("--tick", g.tick, "--game: game seconds between two looks of the bot (0.05..2)")
      ->check(CLI::Range(0.05, 2.0));
  app.add_option("--frame", g.frame,
                 "--game: frame length in game seconds; --tick must be a whole number of frames (default: one "
                 "frame per tick)")
      ->check(CLI::Range(0.001, 2.0));
  app.add_option("--sdk", sdkFile, "--game: behaviour of the simulated SDK (JSON, as eggline --sdk)")
      ->check(CLI::ExistingFile);
  app.add_option("--start-money", g.startMoney,
                 "--game: money every player holds at the first start (pacing near a cash-out price)")
      ->check(CLI::Range(0.0, 1e7));
  app.add_option("--start-gold", g.startGoldBets,
                 "--game: gold every player holds at the first start, in bets of --bet-index (runs at every bet "
                 "index start alike)")
      ->check(CLI::Range(0.0, 1e6));

  std::vector<std::string> mergeFiles;
  bool mergeJson = false;
  std::string mergeReport;
  CLI::App* merge = app.add_subcommand("merge", "add up the --json results of the shards of one run");
  merge->add_option("files", mergeFiles, "result files (eggline-sim --shard K/N --json > part-K.json)")
      ->required()
      ->check(CLI::ExistingFile);
  merge->add_flag("--json", mergeJson, "print the merged summary as JSON");
  merge->add_option("--report", mergeReport, "also write the HTML par sheet of the merged run");
  std::string psMath, psGame, psReport;
  std::vector<std::string> psBets, psMoney;
  bool psJson = false;
  CLI::App* parSheet = app.add_subcommand(
      "par-sheet", "the shipped par sheet: the headline bot run's page with every balance target checked");
  parSheet->add_option("--game", psGame, "--game --json result at bet index 0 (the headline run)")
      ->required()
      ->check(CLI::ExistingFile);
  parSheet->add_option("--math", psMath, "math run (--spins N --json) for the line math")->check(CLI::ExistingFile);
  parSheet->add_option("--bet", psBets, "--game --bet-index N --json results (one per bet index)")
      ->check(CLI::ExistingFile);
  parSheet->add_option("--money-at", psMoney, "--game --start-money X --json results (the money rate at X)")
      ->check(CLI::ExistingFile);
  parSheet->add_option("--report", psReport, "the page to write")->required();
  parSheet->add_flag("--json", psJson, "print the page's summary as JSON");
  parSheet->add_option("--data", dataDir, "data directory holding config/*.json")->check(CLI::ExistingDirectory);
  // Returns from main by itself on a wrong option or a help request, so the code below sees only
  // values that passed the checks above.
  CLI11_PARSE(app, argc, argv);

  // A merge works on the result files alone, so it runs before the data directory is set and the
  // content is checked.
  if (*merge) return Merge(mergeFiles, mergeJson, mergeReport);
  if (*parSheet) {
    if (!dataDir.empty()) engine::Resources::SetDataDir(dataDir);
    engine::Log::SetLevel(engine::LogLevel::Error);
    // An empty name gives a null value, which stands for an option that was not used, such as
    // --math. Unreadable or foreign files throw and are reported by the handler below.
    auto read = [](const std::string& file) {
      nlohmann::ordered_json j;
      if (file.empty()) return j;
      std::ifstream in(file, std::ios::binary);
      j = nlohmann::ordered_json::parse(in);
      if (!j.is_object() || !j.contains("run")) throw std::runtime_error(file + " is not a result of eggline-sim --json");
      return j;
    };
    try {
      ParSheetInputs in;
      in.game = read(psGame);
      // The headline must be a bot run, because a math result has no "mode" in its run fields.
      if (in.game["run"].value("mode", std::string()) != "game")
        throw std::runtime_error(psGame + " is not a --game result");
      in.math = read(psMath);
      for (const auto& m : psMoney) in.moneyRuns.push_back(read(m));
      for (const auto& b : psBets) in.bets.push_back(read(b));
      nlohmann::ordered_json summary = ParSheetSummary(in);
      std::string error;
      // The page is written before the targets are counted, so it exists for reading even when
      // some were missed and the exit code is 3.
      if (!WriteHtmlReport(psReport, summary, error)) throw std::runtime_error(error);
      int failed = 0;
      for (const auto& t : summary["targets"]) {
        if (!t.value("met", false)) ++failed;
        // The list of targets is left out with --json, as the summary printed below holds them and
        // standard output must stay parseable.
        if (!psJson)
          std::printf("%s %-90s %-22s %s\n", t.value("met", false) ? "met " : "MISS", t.value("target", std::string()).c_str(),
                      t.value("interval", std::string()).c_str(), t.value("value", std::string()).c_str());
      }
      if (psJson) std::cout << summary.dump(2) << "\n";
      return failed == 0 ? 0 : 3;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "eggline-sim par-sheet: %s\n", e.what());
      return 1;
    }
  }
  if (!game) {
    // Refuses options that the math run would silently ignore. count() tells how often an option
    // was given on the command line, so default values do not trigger this.
    for (const char* only :
         {"--players", "--policy", "--bet-raise", "--auto-spin", "--tick", "--frame", "--sdk", "--start-money", "--start-gold"})
      if (app.count(only) > 0) {
        std::fprintf(stderr, "eggline-sim: %s needs --game\n", only);
        return 1;
      }
  }

  Shard shard;
  if (!shardText.empty()) {
    std::string error;
    if (!ParseShard(shardText, shard, error)) {
      std::fprintf(stderr, "eggline-sim: %s\n", error.c_str());
      return 1;
    }
  }
  if (game) {
    // A game run's length is players times spins per player, so a total given beside them would
    // contradict it.
    if (app.count("--spins") > 0) {
      std::fprintf(stderr, "eggline-sim: --game plays --players x --spins-per-player; --spins is for the math run\n");
      return 1;
    }
    // 0 means one long journey per stream in the math run; a game journey needs an end, so there
    // it becomes 1,000.
    g.spinsPerPlayer = o.spinsPerPlayer ? o.spinsPerPlayer : 1000;
    g.seed = o.seed;
    g.threads = o.threads;
    g.betIndex = o.betIndex;
    g.policy = policy == "close-all" ? GameBotOptions::Policy::CloseAll : GameBotOptions::Policy::ClaimAll;
    // Without --frame one frame covers a whole tick, which also satisfies the check that follows.
    if (app.count("--frame") == 0) g.frame = g.tick;
    // The bot looks only at frame boundaries, so a tick must be whole frames: 0.5 over 0.1 is 5
    // and passes, while 0.5 over 0.3 is about 1.67 and is refused. The tolerances allow for
    // decimals such as 0.1 having no exact binary form.
    const double frames = g.tick / g.frame;
    if (g.frame > g.tick + 1e-9 || std::fabs(frames - std::round(frames)) > 1e-6) {
      std::fprintf(stderr, "eggline-sim: --tick %g is not a whole number of --frame %g frames\n", g.tick, g.frame);
      return 1;
    }
    // With more shards than players some shard would have nobody to play.
    if (shard.n > 1 && static_cast<uint64_t>(shard.n) > g.players) {
      std::fprintf(stderr, "eggline-sim: --shard %s needs at least %d players, the run has %llu\n", shardText.c_str(),
                   shard.n, (unsigned long long)g.players);
      return 1;
    }
    if (!sdkFile.empty()) {
      try {
        std::ifstream in(sdkFile, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        // Parsing and dumping gives one normal form, with keys sorted and spacing removed. Two
        // shards whose files differ only in layout therefore still agree in the "sdk" run field.
        // The next line discards its result and is there to have a bad configuration reported now,
        // with the file's name.
        g.sdkJson = nlohmann::json::parse(ss.str()).dump();
        (void)SdkConfig::FromText(g.sdkJson, std::filesystem::path(sdkFile).parent_path());
      } catch (const std::exception& e) {
        std::fprintf(stderr, "eggline-sim: --sdk %s: %s\n", sdkFile.c_str(), e.what());
        return 1;
      }
    }
    if (!dataDir.empty()) engine::Resources::SetDataDir(dataDir);
    engine::Log::SetLevel(engine::LogLevel::Error);
    // Checked before a bot exists, so bad content ends with its own exit code 2 and not as a
    // worker's error.
    try {
      TableCheck::CheckAll(ConfigMgr::Current());
    } catch (const ContentError& e) {
      std::fprintf(stderr, "eggline-sim: content error: %s\n", e.what());
      return 2;
    }
    // The bar is drawn only on a terminal; in a log file each redraw would add to the line.
    return RunGame(g, shard, shardText, json, reportFile, !noProgress && isatty(STDERR_FILENO));
  }
  // Without --streams the thread count decides the number of streams, and with it the result. Runs
  // to be compared across machines should therefore set --streams.
  if (o.streams == 0) o.streams = o.threads;
  // A stream needs at least one spin: 3 spins on 8 streams become 3 streams. This comes before the
  // shard check and before RunFields, so both see the final number.
  if (static_cast<uint64_t>(o.streams) > o.spins) o.streams = static_cast<int>(o.spins);
  if (shard.n > o.streams) {
    std::fprintf(stderr, "eggline-sim: --shard %s needs at least %d streams (--streams or --threads), the run has %d\n",
                 shardText.c_str(), shard.n, o.streams);
    return 1;
  }
  // Streams are dealt out in turn: of 8 streams (0 to 7), shard 2/3 gets 1, 4 and 7. The numbers
  // stay those of the whole run, because the seeds and shares depend on them.
  std::vector<int> streams;
  for (int i = 0; i < o.streams; ++i)
    if (i % shard.n == shard.k - 1) streams.push_back(i);
  // The shard may hold fewer streams than the threads asked for, and extra threads would be idle.
  const int threads = std::max(1, std::min(o.threads, static_cast<int>(streams.size())));
  if (static_cast<unsigned>(threads) > cores) std::fprintf(stderr, "note: %d threads on %u cores\n", threads, cores);
  if (!dataDir.empty()) engine::Resources::SetDataDir(dataDir);
  engine::Log::SetLevel(engine::LogLevel::Warn);
  // The same data check as the game's start-up, before any thread plays.
  try {
    TableCheck::CheckAll(ConfigMgr::Current());
  } catch (const ContentError& e) {
    std::fprintf(stderr, "eggline-sim: content error: %s\n", e.what());
    return 2;
  }

  // One player per stream, each with its own world and seed; each worker takes
  // the next stream nobody has started, so a worker that runs slower (a busy
  // core) plays fewer streams and the threads end together. Nothing a player
  // writes during the run is shared: the players are cache-line aligned and
  // the progress counter is added to once per 1,024 spins.
  std::vector<std::unique_ptr<SimPlayer>> players;
  uint64_t planned = 0;
  for (int i : streams) {
    // The last argument is true for stream 0 alone, the first stream of the whole run and not of
    // the shard.
    players.push_back(std::make_unique<SimPlayer>(o, StreamSeed(o, i), i == 0));
    // The sum of this shard's shares, so the bar reaches 100 % for the shard and not for the whole
    // run.
    planned += StreamShare(o, i);
  }
  std::atomic<uint64_t> progress{0};
  std::atomic<size_t> next{0};
  std::atomic<int> running{threads};
  std::mutex errorMutex;
  std::string error;
  bool contentError = false;
  auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> workers;
  for (int w = 0; w < threads; ++w) {
    workers.emplace_back([&] {
      try {
        for (size_t p = next.fetch_add(1); p < players.size(); p = next.fetch_add(1)) {
          {
            // Checked before each stream, so one failure stops the others after the stream they
            // are playing. The inner block releases the lock before Run, which would otherwise let
            // only one worker play at a time.
            std::lock_guard lock(errorMutex);
            if (!error.empty()) break;
          }
          players[p]->Run(StreamShare(o, streams[p]), progress);
        }
      } catch (const ContentError& e) {
        std::lock_guard lock(errorMutex);
        if (error.empty()) error = std::string("content error: ") + e.what();
        contentError = true;
      } catch (const std::exception& e) {
        std::lock_guard lock(errorMutex);
        if (error.empty()) error = std::string("error: ") + e.what();
      }
      // Counts the worker out after success and after a caught error alike, which is what ends the
      // loop below.
      running.fetch_sub(1);
    });
  }
  const bool bar = !noProgress && isatty(STDERR_FILENO);
  while (running.load() > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(bar ? 200 : 20));
    if (!bar) continue;
    {
      // The workers write the text under the same lock. After an error the bar is no longer
      // redrawn, but the loop keeps waiting for the remaining workers.
      std::lock_guard lock(errorMutex);
      if (!error.empty()) continue;
    }
    Progress(progress, planned, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  // The joins make the workers' last writes visible here, so the error and the players' figures
  // need no lock from now on.
  for (auto& w : workers) w.join();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (bar) std::fprintf(stderr, "\n");
  if (!error.empty()) {
    std::fprintf(stderr, "eggline-sim: %s\n", error.c_str());
    return contentError ? 2 : 1;
  }
  // The report names the threads that really ran, which can be fewer than asked for.
  o.threads = threads;

  SimStats total;
  // Merged in stream order, whichever worker played them, and only when all streams succeeded.
  for (auto& p : players) total.Merge(p->stats());
  return Output(total, o, seconds, RunFields(o, engine::Resources::DataVersion()), shardText.empty() ? "" : shardText,
                json, reportFile);
}
