// The whole-game bot: long frames play the same game as 1/60 s frames, its
// figures come from the game's ledger, and the command line reports and
// merges its results.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <variant>

#include "game_bot.h"
#include "game_report.h"
#include "support/temp_dir.h"

namespace {

const std::string kSim = EGGLINE_BINARY_DIR "/app/eggline-sim";

struct Result {
  int code = -1;
  std::string out;
};

Result Sim(const std::string& args, bool withErrors = true) {
  Result r;
  std::string line = kSim;
  line.append(" ").append(args).append(withErrors ? " 2>&1" : " 2>/dev/null");
  FILE* p = ::popen(line.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int status = ::pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The figures without the ones that measure this machine.
nlohmann::json Figures(nlohmann::json j) {
  for (const char* k : {"seconds", "spins_per_second", "spins_per_second_per_thread", "slowest_journey", "threads"})
    j.erase(k);
  j["totals"].erase("slowestJourneyMillis");
  j["totals"].erase("slowestJourneySpins");
  j["run"].erase("shard");
  return j;
}

}  // namespace

// The saved state of one journey: every key, as text.
std::map<std::string, std::string> Journey(double frame, uint64_t spins, uint64_t seed) {
  GameBotOptions o;
  o.players = 1;
  o.spinsPerPlayer = spins;
  o.seed = seed;
  o.tick = 0.25;
  o.frame = frame;
  GameBot bot(o);
  std::atomic<uint64_t> progress{0};
  std::map<std::string, std::string> out;
  for (const auto& [key, value] : bot.PlayOne(0, progress))
    out[key] = std::visit([](const auto& v) {
      std::ostringstream os;
      os.precision(17);
      os << v;
      return os.str();
    }, value);
  out["(paid spins)"] = std::to_string(progress.load());
  return out;
}

TEST(GameBot, LongFramesEndInTheSameSavedStateAsSixtiethsOfASecond) {
  // 200 paid spins of one player: the bot looks every 0.25 s of game time,
  // played as fifteen 1/60 s frames or as one frame of 0.25 s.
  const auto shortFrames = Journey(1.0 / 60.0, 200, 3);
  const auto longFrames = Journey(0.25, 200, 3);
  EXPECT_EQ(shortFrames.at("(paid spins)"), "200");
  std::string differ;
  for (const auto& [key, value] : shortFrames) {
    auto it = longFrames.find(key);
    if (it == longFrames.end())
      differ += key + ": only with 1/60 s frames\n";
    else if (it->second != value)
      differ += key + ": " + value + " (1/60 s) vs " + it->second + " (0.25 s)\n";
  }
  for (const auto& [key, value] : longFrames)
    if (!shortFrames.count(key)) differ += key + ": only with 0.25 s frames\n";
  EXPECT_TRUE(differ.empty()) << differ;
  EXPECT_GT(shortFrames.size(), 20u);
}

TEST(GameBot, ReportsTheWholeEconomyFromTheLedgerTheSameForTheSameSeed) {
  const std::string args = "--game --players 3 --spins-per-player 30 --seed 4 --no-progress --json";
  Result a = Sim(args + " --threads 2", false), b = Sim(args + " --threads 1", false);
  ASSERT_EQ(a.code, 0) << a.out;
  ASSERT_EQ(b.code, 0) << b.out;
  auto ja = nlohmann::json::parse(a.out), jb = nlohmann::json::parse(b.out);
  EXPECT_EQ(Figures(ja), Figures(jb)) << "the players are seeded by number, not by thread";
  EXPECT_EQ(ja["paid_spins"], 90);
  ASSERT_EQ(ja["per_bet"].size(), 1u);
  const auto& bet = ja["per_bet"][0];
  EXPECT_EQ(bet["bet_index"], 0);
  EXPECT_EQ(bet["paid_spins"], 90);
  EXPECT_EQ(bet["total_bet"], 90 * 1000);
  // Every credit names its source: nothing books to "other".
  for (const char* part : {"gold", "moneyMicro", "fragments"})
    EXPECT_FALSE(ja["totals"]["byBet"]["0"][part].contains("other")) << part << ": " << ja["totals"]["byBet"]["0"][part];
  EXPECT_TRUE(bet["return_by_source"].contains("line_win"));
  EXPECT_TRUE(bet["return_by_source"].contains("new_player_gift"));
  double sum = 0;
  for (const auto& [k, v] : bet["return_by_source"].items()) sum += v.get<double>();
  EXPECT_NEAR(sum, bet["return_per_bet"].get<double>(), 1e-9);
  EXPECT_GT(ja["ads_per_hour"].get<double>(), 0);
  EXPECT_GT(ja["dialogs_per_hour"].get<double>(), 0);
  EXPECT_GT(ja["play_hours"].get<double>(), 0);
  EXPECT_EQ(ja["gold_curve"]["p50"].size(), ja["gold_curve"]["spins"].size());
  std::ifstream consts(EGGLINE_TEST_DATA_DIR "/config/const_value.json");
  const int gift = std::stoi(nlohmann::json::parse(consts)["new_rewards"]["value"].get<std::string>());
  EXPECT_EQ(ja["gold_curve"]["p50"][0], gift) << "the start: the new player's gift";
  // Every journey's milestones, one entry per player; none met is null.
  for (const char* m : {"first_top_up", "cash_price", "level_5", "level_20"})
    EXPECT_EQ(ja["totals"]["milestones"][m]["spins"].size(), 3u) << m;
  EXPECT_EQ(ja["milestones"]["level_5"]["median_spins"].is_null(), ja["milestones"]["level_5"]["share_met"] < 0.5);
  EXPECT_LT(ja["play_return_per_bet"].get<double>(), ja["return_per_bet"].get<double>()) << "the gift is left out";
  EXPECT_EQ(ja["cashout_cheapest_offer"]["steps"].size(), 4u);

  Result text = Sim("--game --players 1 --spins-per-player 10 --no-progress");
  ASSERT_EQ(text.code, 0) << text.out;
  EXPECT_NE(text.out.find("return per bet"), std::string::npos);
  EXPECT_NE(text.out.find("gold over a journey"), std::string::npos);
  EXPECT_NE(text.out.find("cash-out, cheapest money offer"), std::string::npos);
}

TEST(GameBot, ShardsMergeIntoTheWholeRunAndThePageDrawsEveryChart) {
  TempDir dir;
  const std::string args = "--game --players 4 --spins-per-player 20 --seed 9 --no-progress --json";
  Result whole = Sim(args + " --threads 2", false);
  ASSERT_EQ(whole.code, 0) << whole.out;
  for (int k = 1; k <= 2; ++k) {
    std::string line = args;
    line.append(" --shard ").append(std::to_string(k)).append("/2 > ").append((dir.path / ("p" + std::to_string(k))).string());
    Result part = Sim(line);
    ASSERT_EQ(part.code, 0) << part.out;
  }
  auto page = dir.path / "game.html";
  std::string line = "merge --json ";
  line.append((dir.path / "p1").string()).append(" ").append((dir.path / "p2").string()).append(" --report ");
  line.append(page.string());
  Result merged = Sim(line, false);
  ASSERT_EQ(merged.code, 0) << merged.out;
  EXPECT_EQ(Figures(nlohmann::json::parse(merged.out)), Figures(nlohmann::json::parse(whole.out)));

  std::ifstream in(page);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string html = ss.str();
  EXPECT_EQ(html.find("<script"), std::string::npos);
  for (const char* id : {"gold-curve", "return-split-0", "ads-per-feature", "dialogs-per-hour", "cashout-steps"})
    EXPECT_NE(html.find(std::string("id=\"") + id + "\""), std::string::npos) << id;
  EXPECT_EQ(html.find("data-points=\"0\""), std::string::npos) << "the curve has points";
  EXPECT_EQ(html.find("data-bars=\"0\""), std::string::npos) << "every bar chart has bars";
  EXPECT_NE(html.find("data-series=\"P50\""), std::string::npos);

  // The par sheet: the same page with the balance targets checked.
  auto sheet = dir.path / "sheet.html";
  Result ps = Sim("par-sheet --game " + (dir.path / "p1").string() + " --report " + sheet.string());
  EXPECT_TRUE(ps.code == 0 || ps.code == 3) << ps.out;  // 3: a target missed (20 spins meet few of them)
  EXPECT_NE(ps.out.find("Level 5, median player"), std::string::npos) << ps.out;
  std::ifstream sin(sheet);
  std::stringstream sss;
  sss << sin.rdbuf();
  EXPECT_NE(sss.str().find("<h2>Balance targets</h2>"), std::string::npos);

  // A math result and a game result never merge.
  Result math = Sim("--spins 1000 --json --no-progress > " + (dir.path / "m").string());
  ASSERT_EQ(math.code, 0);
  line = "merge ";
  line.append((dir.path / "p1").string()).append(" ").append((dir.path / "m").string());
  Result mixed = Sim(line);
  EXPECT_NE(mixed.code, 0);
  EXPECT_NE(mixed.out.find("differs"), std::string::npos) << mixed.out;
}

// Each journey is a world of its own: two played at once on two threads end
// with the same saved keys as the same two played one after the other.
TEST(GameBot, JourneysOnTwoThreadsAtOnceEndAsWhenPlayedOneAtATime) {
  GameBotOptions o;
  o.spinsPerPlayer = 12;
  o.seed = 21;
  std::atomic<uint64_t> progress{0};
  auto journey = [&](uint64_t player) {
    GameBot bot(o);
    return bot.PlayOne(player, progress);
  };
  const auto first = journey(0), second = journey(1);
  decltype(journey(0)) firstAtOnce, secondAtOnce;
  std::thread t1([&] { firstAtOnce = journey(0); }), t2([&] { secondAtOnce = journey(1); });
  t1.join();
  t2.join();
  EXPECT_EQ(first.at("TotalSpinNum"), engine::PreferencesStore::Value(12));
  EXPECT_EQ(firstAtOnce, first);
  EXPECT_EQ(secondAtOnce, second);
}

// The bot counts the bingos and bonus games the player sees, in paid and
// free spins alike: the bonus games are the game's own count of them, and
// the report's rate is per 100 paid spins, as the math run's.
TEST(GameBot, CountsEveryBingoAndBonusGameThePlayerSees) {
  GameBotOptions o;
  o.spinsPerPlayer = 300;
  o.seed = 7;
  o.policy = GameBotOptions::Policy::CloseAll;
  o.startGoldBets = 2000;  // no journey ends early for want of gold
  GameBot bot(o);
  std::atomic<uint64_t> progress{0};
  const auto saved = bot.PlayOne(0, progress);
  const GameStats& s = bot.stats();
  EXPECT_EQ(s.paidSpins, 300u);
  EXPECT_EQ(saved.at("EnterBingoTimes"), engine::PreferencesStore::Value(static_cast<int>(s.bonusGames)));
  EXPECT_GT(s.bonusGames, 0u);
  // About one bingo in six spins: 300 spins give dozens, never a handful.
  EXPECT_GT(s.bingos, s.bonusGames);
  EXPECT_GT(s.bingos, 25u);
  EXPECT_LT(s.bingos, 80u);

  Result r = Sim("--game --players 2 --spins-per-player 40 --seed 4 --no-progress --json", false);
  ASSERT_EQ(r.code, 0) << r.out;
  auto j = nlohmann::json::parse(r.out);
  const double bingos = j["totals"]["bingos"].get<double>();
  EXPECT_DOUBLE_EQ(j["bingo_per_100"].get<double>(), 100 * bingos / j["paid_spins"].get<double>())
      << "per paid spin: free spins are not in the denominator";
  EXPECT_DOUBLE_EQ(j["bonus_share_of_bingos"].get<double>(), j["totals"]["bonusGames"].get<double>() / bingos);
}

TEST(GameBot, RefusesOptionsOutOfRange) {
  struct Case {
    const char* args;
    const char* message;
  } cases[] = {
      {"--game --policy maybe", "maybe not in"},
      {"--game --players 0", "--players"},
      {"--game --tick 9", "--tick"},
      {"--game --tick 0.25 --frame 0.1", "not a whole number"},
      {"--players 3", "--players needs --game"},
      {"--game --spins 100", "--spins is for the math run"},
      {"--game --players 2 --shard 3/3", "needs at least 3 players"},
  };
  for (const auto& c : cases) {
    std::string line = c.args;
    line.append(" --no-progress");
    Result r = Sim(line);
    EXPECT_NE(r.code, 0) << c.args;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << ": " << r.out;
  }
}
