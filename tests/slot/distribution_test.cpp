// The game's generator against the straightforward reference generator on
// the shipped tables: the same inputs (egg positions, fill lists, play
// models, skill, "TotalSpinNum" on both sides of a factor threshold) must give
// the same distribution of boards and prizes. Two-sample chi-square tests on
// the symbol type of every cell, the number of paying lines, the scatter
// count, the egg count and the prize types, at a family-wide level that a
// correct generator passes 999 times in 1,000 (each test at 0.001 / number of
// tests); then line RTP, bingo rate and bonus rate of a played sequence with
// the real billboard within their 95 % intervals. A generator built on a table
// with one wrong weight must fail the same comparison. The seeds are fixed, so
// the outcome is deterministic. Release builds compare 1,000,000 boards;
// unoptimised builds a tenth of that.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/config_mgr.h"
#include "core/save_system.h"
#include "core/utils.h"
#include "engine/resources.h"
#include "features/bingo_billboard_logic.h"
#include "features/train_carring.h"
#include "reference_generator.h"
#include "slot/billboard_features.h"
#include "slot/payline_evaluator.h"
#include "slot/result_generator.h"
#include "slot/slot_logic.h"
#include "slot/slot_tables.h"
#include "support/world_fixture.h"
#include "economy/save_keys.h"
#include "features/save_keys.h"
#include "platform/save_keys.h"

namespace {

// EGGLINE_DISTRIBUTION_BOARDS sets another board count for a long run by
// hand (e.g. 20000000).
int Boards(int standard) {
  if (const char* env = std::getenv("EGGLINE_DISTRIBUTION_BOARDS")) {
    long v = std::strtol(env, nullptr, 10);
    if (v >= 1000 && v <= 1000000000) return static_cast<int>(v);
  }
  return standard;
}

#ifdef NDEBUG
constexpr int kBoards = 1000000;
constexpr int kPlanted = 300000;
constexpr int kPlayed = 200000;
#else
constexpr int kBoards = 100000;
constexpr int kPlanted = 100000;
constexpr int kPlayed = 40000;
#endif

// The fixed seeds and the planted weight were checked at the release counts;
// an unoptimised (sanitizer) build plays fewer boards, where the planted
// difference is too small to detect and the fixed-seed comparisons are other
// draws. Those two tests run in the release build of the test command.
#ifdef NDEBUG
#define EGGLINE_RELEASE_COUNTS_ONLY()
#else
#define EGGLINE_RELEASE_COUNTS_ONLY() GTEST_SKIP() << "calibrated for the release build's board counts"
#endif

// Upper regularised incomplete gamma Q(a, x), for the chi-square p-value.
double GammaQ(double a, double x) {
  if (x <= 0) return 1.0;
  const double lg = std::lgamma(a);
  if (x < a + 1) {  // series for P
    double sum = 1.0 / a, term = sum;
    for (int n = 1; n < 1000; ++n) {
      term *= x / (a + n);
      sum += term;
      if (std::fabs(term) < std::fabs(sum) * 1e-15) break;
    }
    return 1.0 - sum * std::exp(-x + a * std::log(x) - lg);
  }
  // continued fraction for Q (modified Lentz)
  double b = x + 1 - a, c = 1e300, d = 1 / b, h = d;
  for (int i = 1; i < 1000; ++i) {
    double an = -i * (i - a);
    b += 2;
    d = an * d + b;
    if (std::fabs(d) < 1e-300) d = 1e-300;
    c = b + an / c;
    if (std::fabs(c) < 1e-300) c = 1e-300;
    d = 1 / d;
    double del = d * c;
    h *= del;
    if (std::fabs(del - 1) < 1e-15) break;
  }
  return std::exp(-x + a * std::log(x) - lg) * h;
}

using Histogram = std::map<int, uint64_t>;

struct TestResult {
  std::string what;
  double stat = 0;
  int df = 0;
  double p = 1;
};

// Two-sample chi-square test of homogeneity; categories with fewer than 10
// observations in both samples together are pooled.
TestResult Homogeneity(const std::string& what, const Histogram& a, const Histogram& b) {
  std::map<int, std::pair<double, double>> cats;
  for (const auto& [k, v] : a) cats[k].first += static_cast<double>(v);
  for (const auto& [k, v] : b) cats[k].second += static_cast<double>(v);
  std::vector<std::pair<double, double>> bins;
  std::pair<double, double> pooled{0, 0};
  for (const auto& [k, v] : cats) {
    if (v.first + v.second < 10)
      pooled.first += v.first, pooled.second += v.second;
    else
      bins.push_back(v);
  }
  if (pooled.first + pooled.second > 0) bins.push_back(pooled);
  double A = 0, B = 0;
  for (const auto& [x, y] : bins) A += x, B += y;
  TestResult r{what};
  if (bins.size() < 2 || A == 0 || B == 0) return r;
  const double ka = std::sqrt(B / A), kb = std::sqrt(A / B);
  for (const auto& [x, y] : bins) {
    double d = ka * x - kb * y;
    r.stat += d * d / (x + y);
  }
  r.df = static_cast<int>(bins.size()) - 1;
  r.p = GammaQ(r.df / 2.0, r.stat / 2.0);
  return r;
}

struct Tally {
  std::array<Histogram, GameConst::CellCount> cell;
  Histogram lines, scatters, eggs, prizes;
  uint64_t centreNotWild = 0;
};

// Egg positions from a fixed cycle of cases (no randomness of its own, so
// both generators see the same inputs): none; five ordinary cells; a list
// holding the centre with a fill list through it; a fill list overlapping the
// available list. Prizes come from the game's prize draw.
class ScenarioFeatures : public ResultGenerator::Features {
 public:
  explicit ScenarioFeatures(CarringCalculator& carring) : mCarring(carring) {}
  void CalcAvaiblePos(int, int) override {
    switch (mNext++ % 4) {
      case 0: mAvail.clear(), mFill.clear(); break;
      case 1: mAvail = {{0, 0}, {1, 3}, {4, 4}, {3, 1}, {0, 2}}, mFill.clear(); break;
      case 2: mAvail = {{2, 2}, {0, 4}, {4, 0}}, mFill = {{1, 1}, {2, 2}, {3, 3}}; break;
      default: mAvail = {{0, 1}, {3, 3}, {4, 2}}, mFill = {{0, 1}, {0, 2}, {0, 3}}; break;
    }
  }
  const std::vector<BoardPos>* GetFillPos() override { return mFill.empty() ? nullptr : &mFill; }
  std::vector<BoardPos>& GetAvaiblePos() override { return mAvail; }
  CarringInfo CalcCarring(PlayingModelType model) override { return mCarring.CalcCarring(model, false); }

 private:
  CarringCalculator& mCarring;
  std::vector<BoardPos> mAvail, mFill;
  int mNext = 0;
};

class DistributionTest : public WorldTest {
 protected:
  DistributionTest() {
    world.RegisterScene("Slot", [](engine::World& w, engine::Node* root) { AddSlotLogicServices(w, root); });
    world.LoadSceneNow("Slot");
    save().Save(SaveKeys::isAudit, 1);
  }
  SaveSystem& save() { return *core::ServiceSlot<SaveSystem>::ptr; }
  ConfigMgr& config() { return *core::ServiceSlot<ConfigMgr>::ptr; }

  // Play-model blocks of one run: fractions of the boards.
  struct Block {
    PlayingModelType model;
    bool skill;
    int totalSpins;
    double share;
  };
  static constexpr Block kBlocks[] = {{PlayingModelType::Base, false, 50, 0.25},
                                      {PlayingModelType::Base, false, 500, 0.35},
                                      {PlayingModelType::Free, false, 500, 0.2},
                                      {PlayingModelType::BonusGame, false, 500, 0.1},
                                      {PlayingModelType::Base, true, 500, 0.1}};

  template <class Gen>
  Tally Collect(Gen& gen, const SlotTables& tables, int boards, uint64_t seed) {
    Utils::SetSeed(seed);
    CarringCalculator carring;
    ScenarioFeatures features(carring);
    gen.SetFeatures(&features);
    PaylineEvaluator evaluator(tables);
    Tally t;
    for (const Block& b : kBlocks) {
      gen.PlayingModel = b.model;
      gen.Skill_1_activated = b.skill;
      save().Save(SaveKeys::TotalSpinNum, b.totalSpins);
      int n = static_cast<int>(boards * b.share);
      for (int i = 0; i < n; ++i) {
        gen.CalcResult();
        const SlotBoard& board = gen.board();
        int scatters = 0, eggs = 0;
        for (int c = 0; c < GameConst::CellCount; ++c) {
          const SymbolInfo& s = board.cells()[static_cast<size_t>(c)];
          ++t.cell[static_cast<size_t>(c)][s.type];
          scatters += s.type == Symbol::Scatter;
          if (s.type == Symbol::Egg) {
            ++eggs;
            ++t.prizes[s.carring ? s.carring->carring_type : -1];
          }
        }
        t.centreNotWild += board.At(2, 2).type != Symbol::Wild;
        ++t.scatters[scatters];
        ++t.eggs[eggs];
        ++t.lines[static_cast<int>(evaluator.CalcPaylineResult(board).size())];
      }
    }
    gen.SetFeatures(nullptr);
    return t;
  }

  // Every test of the comparison, in order.
  static std::vector<TestResult> Compare(const Tally& a, const Tally& b) {
    std::vector<TestResult> out;
    for (int c = 0; c < GameConst::CellCount; ++c)
      if (c != SlotBoard::Index(2, 2))
        out.push_back(Homogeneity("cell " + std::to_string(c / 5) + "," + std::to_string(c % 5),
                                  a.cell[static_cast<size_t>(c)], b.cell[static_cast<size_t>(c)]));
    out.push_back(Homogeneity("paying lines", a.lines, b.lines));
    out.push_back(Homogeneity("scatter count", a.scatters, b.scatters));
    out.push_back(Homogeneity("egg count", a.eggs, b.eggs));
    out.push_back(Homogeneity("prize types", a.prizes, b.prizes));
    return out;
  }
  static double Alpha(size_t tests) { return 0.001 / static_cast<double>(tests); }

  struct Rates {
    double rtp = 0, rtpSe = 0, bingo = 0, bingoSe = 0, bonus = 0, bonusSe = 0;
  };
  // A played sequence with the real billboard: eggs land, bingos pay and
  // clear the board, lines are evaluated at the lowest bet.
  template <class Gen>
  Rates Play(Gen& gen, SlotLogic& logic, int spins, uint64_t seed) {
    Utils::SetSeed(seed);
    logic.billboard.ClearAfterBingo();
    save().Save(SaveKeys::BingoCurSpinStep, 0);
    save().Save(SaveKeys::TotalSpinNum, 500);
    gen.SetFeatures(&logic.features);
    gen.PlayingModel = PlayingModelType::Base;
    const float bet = 1000;
    double sum = 0, sumSq = 0;
    uint64_t bingos = 0, bonuses = 0;
    for (int i = 0; i < spins; ++i) {
      gen.CalcResult();
      for (const SymbolInfo& c : gen.board().cells())
        if (c.type == Symbol::Egg && c.carring) logic.billboard.InsertData(c.x, c.y, *c.carring);
      const BingoCheckResult& check = logic.billboard.CheckBingo();
      if (check.HasBingo()) {
        ++bingos;
        bonuses += check.isHitBingoAndBonus;
        logic.billboard.ClearAfterBingo();
      }
      logic.evaluator.CalcPaylineResult(gen.board());
      double w = logic.evaluator.CalcWinTotal(bet, false) / bet;
      sum += w;
      sumSq += w * w;
    }
    gen.SetFeatures(nullptr);
    Rates r;
    const double n = spins;
    r.rtp = sum / n;
    r.rtpSe = std::sqrt(std::max(0.0, sumSq / n - r.rtp * r.rtp) / n);
    r.bingo = static_cast<double>(bingos) / n;
    r.bingoSe = std::sqrt(r.bingo * (1 - r.bingo) / n);
    r.bonus = static_cast<double>(bonuses) / n;
    r.bonusSe = std::sqrt(r.bonus * (1 - r.bonus) / n);
    return r;
  }
};

TEST_F(DistributionTest, TheGameGeneratorDrawsTheReferenceDistribution) {
  SlotTables tables(config());
  ReferenceGenerator reference(tables);
  ResultGenerator game(tables);
  const int boards = Boards(kBoards);
  Tally a = Collect(reference, tables, boards, 11);
  Tally b = Collect(game, tables, boards, 12);
  RecordProperty("boards", boards);
  EXPECT_EQ(a.centreNotWild, 0u);
  EXPECT_EQ(b.centreNotWild, 0u);
  std::vector<TestResult> results = Compare(a, b);
  const double alpha = Alpha(results.size());
  double minP = 1;
  for (const TestResult& r : results) {
    EXPECT_GT(r.p, alpha) << r.what << ": chi-square " << r.stat << " on " << r.df << " df, p = " << r.p;
    minP = std::min(minP, r.p);
  }
  RecordProperty("smallest_p", std::to_string(minP));
  // The egg count and prize tests need eggs and prizes of several kinds.
  EXPECT_GE(a.eggs.size(), 3u);
  EXPECT_GE(a.prizes.size(), 3u);
}

// Filler content the shipped tables do not have, each variant against the
// reference: rows of more than three cells, a group of eggs (their cells get
// prizes), and a group whose total is above what a look-up table is built
// for (drawn by search).
TEST_F(DistributionTest, UnusualFillerRowsDrawTheReferenceDistribution) {
  const nlohmann::ordered_json shipped =
      nlohmann::ordered_json::parse(world.resources().LoadText("config/replenish_symbol_count").value_or("{}"));
  ASSERT_TRUE(shipped.contains("rs_1006_3") && shipped.contains("rs_1002_0"));
  auto row = [&](const char* id, int type, int appear, int weight) {
    nlohmann::ordered_json r = shipped["rs_1006_0"];
    r["id"] = id;
    r["type"] = type;
    r["appear_count"] = appear;
    for (const char* k : {"weight", "weight_free", "weight_epic"}) r[k] = weight;
    return r;
  };
  struct Variant {
    const char* what;
    std::vector<nlohmann::ordered_json> rows;  // added or replacing the row of the same id
  };
  const std::vector<Variant> variants = {
      {"rows of four and six cells", {row("rs_1006_2", 1006, 4, 25), row("rs_1006_3", 1006, 6, 10)}},
      {"a group of eggs", {row("rs_3001_0", 3001, 0, 60), row("rs_3001_1", 3001, 1, 25), row("rs_3001_2", 3001, 2, 15)}},
      {"a total above the look-up tables",
       {row("rs_1002_0", 1002, 0, 5500), row("rs_1002_1", 1002, 1, 1000), row("rs_1002_2", 1002, 2, 2500),
        row("rs_1002_3", 1002, 3, 1001)}},
  };
  const int boards = Boards(kBoards) / 4;
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.what);
    nlohmann::ordered_json filler = shipped;
    for (const nlohmann::ordered_json& r : v.rows) filler[r["id"].get<std::string>()] = r;
    world.resources().OverrideText("config/replenish_symbol_count", filler.dump());
    config().LoadConfig<ReplenishSymbolCountTable>("replenish_symbol_count");
    SlotTables tables(config());
    ReferenceGenerator reference(tables);
    ResultGenerator game(tables);
    Tally a = Collect(reference, tables, boards, 31);
    Tally b = Collect(game, tables, boards, 32);
    EXPECT_EQ(b.centreNotWild, 0u);
    EXPECT_EQ(game.GuardFills(), 0);
    std::vector<TestResult> results = Compare(a, b);
    // The three variants together at the family-wide level.
    const double alpha = Alpha(results.size() * variants.size());
    for (const TestResult& r : results)
      EXPECT_GT(r.p, alpha) << r.what << ": chi-square " << r.stat << " on " << r.df << " df, p = " << r.p;
  }
}

TEST_F(DistributionTest, LineRtpBingoAndBonusRatesAgreeInAPlayedSequence) {
  EGGLINE_RELEASE_COUNTS_ONLY();
  SlotLogic logic(config());
  ReferenceGenerator reference(logic.tables);
  Rates a = Play(reference, logic, kPlayed, 21);
  Rates b = Play(logic.generator, logic, kPlayed, 22);
  auto within = [](double x, double sx, double y, double sy) {
    return std::fabs(x - y) <= 1.96 * std::sqrt(sx * sx + sy * sy);
  };
  EXPECT_TRUE(within(a.rtp, a.rtpSe, b.rtp, b.rtpSe)) << "line RTP " << a.rtp << " vs " << b.rtp;
  EXPECT_TRUE(within(a.bingo, a.bingoSe, b.bingo, b.bingoSe)) << "bingo rate " << a.bingo << " vs " << b.bingo;
  EXPECT_TRUE(within(a.bonus, a.bonusSe, b.bonus, b.bonusSe)) << "bonus rate " << a.bonus << " vs " << b.bonus;
  EXPECT_GT(a.bingo, 0.05);
  EXPECT_GT(a.bonus, 0.01);
}

TEST_F(DistributionTest, AWrongWeightInOneRowFailsTheComparison) {
  EGGLINE_RELEASE_COUNTS_ONLY();
  Tally a;
  {
    SlotTables tables(config());
    ReferenceGenerator reference(tables);
    a = Collect(reference, tables, kPlanted, 11);
  }
  // One filler row of symbol 6 placed once: weight 10 instead of 13 in every
  // play model.
  nlohmann::ordered_json filler =
      nlohmann::ordered_json::parse(world.resources().LoadText("config/replenish_symbol_count").value_or("{}"));
  ASSERT_TRUE(filler.contains("rs_1006_1"));
  for (const char* k : {"weight", "weight_free", "weight_epic"}) filler["rs_1006_1"][k] = 13;
  world.resources().OverrideText("config/replenish_symbol_count", filler.dump());
  config().LoadConfig<ReplenishSymbolCountTable>("replenish_symbol_count");
  SlotTables planted(config());
  ResultGenerator game(planted);
  Tally b = Collect(game, planted, kPlanted, 12);
  std::vector<TestResult> results = Compare(a, b);
  const double alpha = Alpha(results.size());
  int failed = 0;
  double minP = 1;
  for (const TestResult& r : results) {
    failed += r.p <= alpha;
    minP = std::min(minP, r.p);
  }
  RecordProperty("smallest_p", std::to_string(minP));
  RecordProperty("failed_tests", failed);
  EXPECT_GT(failed, 0) << "the planted weight went unnoticed";
}

}  // namespace
