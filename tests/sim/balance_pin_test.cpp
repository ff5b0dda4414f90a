// The shipped tables' pacing, pinned from fixed seeds: a short math run and
// short whole-game bot journeys must still land inside the balance targets
// of the par sheet (docs/par-sheet.html), so a later table edit that breaks
// the pacing fails the test command. The figures are from small samples on
// fixed seeds (repeatable, not exact): the par sheet holds the measured
// values of the large runs.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/temp_dir.h"

namespace {

const std::string kSim = EGGLINE_BINARY_DIR "/app/eggline-sim";

int Sim(const std::string& args, const std::filesystem::path& out) {
  const bool sheet = args.rfind("par-sheet", 0) == 0;
  const std::string line = kSim + " " + args + (sheet ? "" : " --no-progress") + " > " + out.string() + " 2>/dev/null";
  const int status = std::system(line.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

nlohmann::json Read(const std::filesystem::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in);
}

double Median(const nlohmann::json& run, const char* milestone) {
  const auto& v = run["milestones"][milestone]["median_spins"];
  return v.is_null() ? 1e18 : v.get<double>();
}

}  // namespace

TEST(BalancePin, ShippedTablesStayInsideTheParSheetTargets) {
  TempDir dir;
  const auto math = dir.path / "math.json", game = dir.path / "game.json", high = dir.path / "high.json";
  ASSERT_EQ(Sim("--spins 300000 --threads 2 --seed 17 --json", math), 0);
  // Four fresh players of 1,000 paid spins at the lowest bet, and the same
  // at the highest bet with the same gold in bets.
  ASSERT_EQ(Sim("--game --players 4 --spins-per-player 1000 --threads 2 --seed 17 --json", game), 0);
  ASSERT_EQ(Sim("--game --players 4 --spins-per-player 300 --threads 2 --seed 17 --bet-index 6 --start-gold 100 --json",
                high),
            0);
  const auto sheet = dir.path / "sheet.json";
  const int status = Sim("par-sheet --json --game " + game.string() + " --math " + math.string() + " --bet " +
                             high.string() + " --report " + (dir.path / "sheet.html").string(),
                         sheet);
  ASSERT_TRUE(status == 0 || status == 3) << status;
  const nlohmann::json s = Read(sheet);

  // Every target the short journeys can decide is met. Two need longer
  // journeys than these and are pinned below instead: the first top-up
  // (median within 300..1,500 paid spins) and the top offer (money runs).
  // The gold return of 4,000 paid spins is a sample: its interval is
  // widened by two standard errors (the math run's spread of one spin's win
  // over the spins played), which still catches any table that moves the
  // return by a tenth of a bet.
  const double se = Read(math)["volatility_sd_bets"].get<double>() / std::sqrt(s["paid_spins"].get<double>());
  int checked = 0;
  for (const auto& t : s["targets"]) {
    const std::string name = t["target"];
    if (name.rfind("First top-up", 0) == 0) continue;
    ++checked;
    if (name.rfind("Gold return per bet from play", 0) == 0) {
      const double v = std::stod(t["value"].get<std::string>());
      EXPECT_GE(v, 0.92 - 2 * se) << name;
      EXPECT_LE(v, 0.99 + 2 * se) << name;
      continue;
    }
    EXPECT_TRUE(t["met"].get<bool>()) << name << ": " << t["value"] << " outside " << t["interval"];
  }
  EXPECT_GE(checked, 15);

  // Gold drains at the lowest bet: the median player does not need the
  // top-up in the first 300 paid spins, and some players meet it within 1,000.
  const auto& topUp = s["milestones"]["first_top_up"];
  EXPECT_GE(Median(s, "first_top_up"), 300) << topUp;
  EXPECT_GT(topUp["share_met"].get<double>(), 0) << topUp;
  // The cheapest cash-out is hours away: no player of these covers it within
  // 1,000 paid spins, while the cash keeps coming ($100..$200 per 1,000 paid
  // spins at the start, i.e. the price after roughly 1,500..3,000 spins).
  EXPECT_GT(Median(s, "cash_price"), 1000);
  double money = 0;
  for (const auto& [src, v] : s["per_bet"][0]["money_per_1000_spins_by_source"].items()) money += v.get<double>();
  EXPECT_GE(money, 100);
  EXPECT_LE(money, 200);
}
