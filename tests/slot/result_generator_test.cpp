/*
 * Exercises the slot board generator on small content tables, from its weight lookups and weighted
 * draws up to whole boards. Most tests edit the fixture's JSON tables, call Publish() to put the
 * edits into effect, set the play model or features on the generator, and then call CalcResult(),
 * so an edit needs a new Publish() before it counts. Random behaviour is checked either by a rule
 * that must hold on each of many boards or by a frequency with a tolerance. Bad content is
 * expected to surface as a ContentError that names the table, the row and the reason.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "engine/log.h"
#include "slot/config_mgr_for_game_loader_extent.h"
#include "slot_fixture.h"
#include "economy/save_keys.h"

// Factor lists hold {threshold, factor} pairs and a threshold is inclusive, so 100 already gets
// 1.5 while 50 stays at 1.0. A reference below every threshold, such as -1, falls back to 1.0 and
// leaves the weight unchanged.
TEST(SlotRecords, StandardFactorAndEffectiveWeight) {
  FactorList list{{0, 1.0f}, {100, 1.5f}};
  struct Case {
    double ref;
    float factor;
  } cases[] = {{150, 1.5f}, {100, 1.5f}, {50, 1.0f}, {-1, 1.0f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(StandardFactor(list, c.ref), c.factor) << c.ref;
  EXPECT_FLOAT_EQ(StandardFactor({}, 10), 1.0f);
  EXPECT_FLOAT_EQ(StandardFactor({{10, 2.0f}}, 15, 2.0), 1.0f);  // threshold x coefficient = 20 > 15
  EXPECT_EQ(EffectiveWeight(7, 1.5f), 10);                       // 10.5 truncated
  // The common-symbol rule: the lowest-index qualifying pair wins.
  EXPECT_FLOAT_EQ(ResultGenerator::GetCommonFactor(150, list), 1.0f);
  // Position in the list decides, not the size of the threshold: 150 reaches both 50 and 0, and
  // index 0 gives 2.0. With the ascending list above, the same rule gives 1.0 where the standard
  // lookup gives 1.5.
  EXPECT_FLOAT_EQ(ResultGenerator::GetCommonFactor(150, {{50, 2.0f}, {0, 3.0f}}), 2.0f);
  EXPECT_FLOAT_EQ(ResultGenerator::GetCommonFactor(-1, list), 1.0f);

  // A reward pays gold only with a first entry of 1 and a second entry present: {1} is too short,
  // {2, 5} starts with another value, and {1, 0} passes although its second entry is 0.
  SymbolRewardConf r;
  r.reward = {1};
  EXPECT_FALSE(r.PaysGold());
  r.reward = {2, 5};
  EXPECT_FALSE(r.PaysGold());
  r.reward = {1, 0};
  EXPECT_TRUE(r.PaysGold());
}

// Duplicate rows must not displace the first one: run 3 of type 1001 still resolves to sr_1001,
// and the centre still uses the row "wild" although late_wild has the same type 3.
TEST_F(SlotTest, LookupsAndIndexes) {
  reward["sr_1001_b"] = RewardRow("sr_1001_b", 1001, 3, 99);  // a second row for the same run: not used
  count["late_wild"] = CountRow("late_wild", 3, 1);
  Publish();
  EXPECT_TRUE(ConfigMgrForGameLoaderExtent::GetSymbolCountByType(*config(), 4001).empty());
  EXPECT_EQ(ConfigMgrForGameLoaderExtent::GetSymbolCountByType(*config(), 3).size(), 2u);
  EXPECT_EQ(tables->CentreWildConf().id, "wild");
  ASSERT_NE(tables->GetSymbolReward(1001, 3), nullptr);
  EXPECT_EQ(tables->GetSymbolReward(1001, 3)->id, "sr_1001");
  // An unknown run or type is an ordinary miss and gives nullptr, so callers have to check for it.
  // An unknown constant id, in contrast, throws.
  EXPECT_EQ(tables->GetSymbolReward(1001, 4), nullptr);
  EXPECT_EQ(tables->GetSymbolReward(5000, 3), nullptr);
  EXPECT_EQ(tables->CommonWeightRows().size(), 3u);
  EXPECT_EQ(tables->BonusWeightRows().size(), 1u);
  EXPECT_THROW(ConfigMgrForGameLoaderExtent::GetConstValueConfById(*config(), "no_such_id"), ContentError);
}

TEST(DrawA, EdgesAndDistribution) {
  Utils::SetSeed(99);
  EXPECT_EQ(ResultGenerator::GetOneByWeight({}), nullptr);
  // With no positive weight the draw does not fail but falls back to the first item of the list;
  // only an empty list gives nullptr.
  std::vector<WeightItem> zeros{{0, 0}, {0, 1}};
  EXPECT_EQ(ResultGenerator::GetOneByWeight(zeros)->order, 0);
  std::vector<WeightItem> w{{3, 0}, {1, 1}};
  int second = 0;
  const int n = 40000;
  // The upper bound of r is the sum itself, so a total weight of 4 has five outcomes. Values 0 to
  // 2 pick the first item, and the second gets 2/5 instead of the 1/4 its weight suggests.
  for (int i = 0; i < n; ++i) second += ResultGenerator::GetOneByWeight(w)->order == 1;
  EXPECT_NEAR(second / double(n), 0.4, 0.01);  // r in 0..4: r = 3 and r = 4 pick the second

  // Picks are made without replacement. Orders 10 and 12 leave first, in either sequence, and then
  // only the zero weight is left, which the first-item fallback picks, so 11 comes last.
  std::vector<WeightItem> list{{5, 10}, {0, 11}, {5, 12}};
  std::vector<int> out;
  ResultGenerator::GetSeveralByWeight(3, list, out);
  ASSERT_EQ(out.size(), 3u);
  std::set<int> distinct(out.begin(), out.end());
  EXPECT_EQ(distinct.size(), 3u);
  EXPECT_EQ(out.back(), 11);  // the zero item only once the positive ones are gone
}

TEST_F(SlotTest, CentreIsWildAndBoardIsFullInEveryModel) {
  lineCount = njson::object();
  lineCount["lc_1"] = LineCountRow("lc_1", 1, 1);
  lineCount["lc_3"] = LineCountRow("lc_3", 3, 1);
  Publish();
  for (auto model : {PlayingModelType::Base, PlayingModelType::Free, PlayingModelType::BonusGame}) {
    generator->PlayingModel = model;
    for (int i = 0; i < 300; ++i) {
      generator->CalcResult();
      const SlotBoard& b = generator->board();
      ASSERT_TRUE(b.IsComplete());
      EXPECT_EQ(b.At(2, 2).type, Symbol::Wild);
      EXPECT_EQ(b.At(2, 2).conf->id, "wild");
      // Exactly one Wild on the board means that neither the winning lines nor the filler passes
      // place another beside the centre.
      EXPECT_EQ(generator->GetSymbolAmountByType(Symbol::Wild), 1);
      for (const auto& c : b.cells()) ASSERT_NE(c.conf, nullptr);
    }
  }
  // Clearing includes the centre; the Wild there is placed by each generation and does not persist
  // on its own.
  generator->ClearResult();
  EXPECT_TRUE(generator->board().IsEmpty(2, 2));
}

TEST_F(SlotTest, LineCountIsRedrawnAtEveryCheck) {
  lineCount = njson::object();
  lineCount["lc_3"] = LineCountRow("lc_3", 3, 1);
  Publish();
  for (int i = 0; i < 50; ++i) {
    generator->CalcResult();
    const auto& chosen = generator->ChosenLines();
    // With 3 as the only drawable count, each check before a pick sees fewer lines than drawn
    // until three are chosen, so the result is certain on every board.
    ASSERT_EQ(chosen.size(), 3u);
    EXPECT_EQ(std::set<const LineConf*>(chosen.begin(), chosen.end()).size(), 3u);
  }

  // 1 or 3 at equal weight: a second pick needs a second draw of 3, a third
  // pick a third one: 1, 2, 3 lines with 1/2, 1/4, 1/4.
  lineCount["lc_1"] = LineCountRow("lc_1", 1, 1);
  Publish();
  std::map<size_t, int> seen;
  const int n = 8000;
  for (int i = 0; i < n; ++i) {
    generator->CalcResult();
    ++seen[generator->ChosenLines().size()];
  }
  // Zero lines cannot occur: both drawable counts, 1 and 3, exceed an empty selection, so the
  // first pick always happens and the sizes seen are 1, 2 and 3.
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_NEAR(seen[1] / double(n), 0.5, 0.025);
  EXPECT_NEAR(seen[2] / double(n), 0.25, 0.025);
  EXPECT_NEAR(seen[3] / double(n), 0.25, 0.025);
}

TEST_F(SlotTest, WinningLinesCarryDistinctTypesAndPay) {
  lineCount = njson::object();
  lineCount["lc_3"] = LineCountRow("lc_3", 3, 1);
  // The line through the centre row runs over the Wild: 3 symbols make a run of 4.
  for (int t = 1001; t <= 1003; ++t) reward[Id("sr4_", t)] = RewardRow(Id("sr4_", t), t, 4, 20);
  Publish();
  for (int i = 0; i < 100; ++i) {
    generator->CalcResult();
    // The evaluator reads the finished board, so this checks what really pays and not just what
    // the generator meant to place. The run-of-4 rewards are needed because the Wild lengthens the
    // centre-row run.
    const auto& paying = evaluator->CalcPaylineResult(generator->board());
    std::set<int> types;
    for (const auto& p : paying) types.insert(p.rewardConf->type);
    // Three straight lines with three different symbols.
    EXPECT_EQ(paying.size(), 3u);
    // A symbol used for one winning line must not be drawn for another line of the same board.
    EXPECT_EQ(types.size(), 3u);
  }
}

TEST_F(SlotTest, EggsFollowTheBillboard) {
  count["egg5"] = CountRow("egg5", Symbol::Egg, 5);
  Publish();
  FakeFeatures f;
  generator->SetFeatures(&f);
  // The eggs placed are the smaller of the drawn count and the cells on offer: 5 of 10, 4 of 4, 0
  // of 0.
  struct Case {
    int available;
    int eggs;
  } cases[] = {{10, 5}, {4, 4}, {0, 0}};
  for (const auto& c : cases) {
    f.nextAvailable.clear();
    // Alternates between columns 0 and 4 while the row goes up every second step: (0,0), (4,0),
    // (0,1) and so on to (4,4). That gives ten distinct cells, none of them the centre.
    for (int i = 0; i < c.available; ++i) f.nextAvailable.push_back({i % 2 == 0 ? 0 : 4, i / 2});
    generator->CalcResult();
    // The billboard is told the drawn count, not the placed one: it hears 5 even when it offers 4
    // cells or none.
    EXPECT_EQ(f.lastEggCount, 5);
    EXPECT_EQ(generator->GetSymbolAmountByType(Symbol::Egg), c.eggs) << c.available;
    // Cells that received an egg are taken off the available list, so 10 offered cells leave 5
    // behind.
    EXPECT_EQ(f.available.size(), static_cast<size_t>(c.available - c.eggs));
    for (const auto& cell : generator->board().cells())
      if (cell.type == Symbol::Egg) {
        ASSERT_TRUE(cell.carring.has_value());
        EXPECT_EQ(cell.carring->carring_type, CarringInfo::Gold);
        EXPECT_EQ(cell.conf->id, "egg5");
      }
  }
  // Fill positions get eggs too, the centre excepted.
  f.nextAvailable.clear();
  f.fill = {{1, 1}, {2, 2}, {3, 3}};
  generator->CalcResult();
  EXPECT_EQ(generator->board().At(1, 1).type, Symbol::Egg);
  EXPECT_EQ(generator->board().At(3, 3).type, Symbol::Egg);
  EXPECT_EQ(generator->board().At(2, 2).type, Symbol::Wild);
  // No cell is available here, so the 5 drawn eggs have nowhere to go and both eggs come from the
  // fill list, (1,1) and (3,3).
  EXPECT_EQ(generator->GetSymbolAmountByType(Symbol::Egg), 2);

  // Without an egg row the billboard hears 0.
  count.erase("egg5");
  Publish();
  generator->SetFeatures(&f);
  generator->CalcResult();
  // The last count heard was 5, so a 0 shows that the billboard is told even when there is no egg
  // to draw.
  EXPECT_EQ(f.lastEggCount, 0);
  EXPECT_EQ(generator->GetSymbolAmountByType(Symbol::Egg), 0);
}

TEST_F(SlotTest, FillerNeverRepeatsATypeAcrossPasses) {
  // Fillers of 1..3 cells so that types could spill over into later passes.
  filler = njson::object();
  for (int t = 1001; t <= 1009; ++t) {
    for (int k : {1, 3}) {
      std::string id = fmt::format("rs_{}_{}", t, k);
      filler[id] = CountRow(id, t, k, 50);
    }
  }
  // Type 1010 is exempt from the no-repeat rule, so each pass has something left to place when the
  // other types are used up.
  filler["rs_1010"] = CountRow("rs_1010", 1010, 2);
  Publish();
  for (int i = 0; i < 500; ++i) {
    generator->CalcResult();
    const SlotBoard& b = generator->board();
    // Each filler type other than 1010 lies in one pass only: column 0,
    // column 1, or columns 2-4.
    std::map<int, std::set<int>> passes;
    // Columns 2 to 4 share one pass, so min(x, 2) maps a cell to its pass. The check depends on
    // content that draws no winning line, since a line would spread one type over several columns.
    for (const auto& c : b.cells())
      if (c.type != 1010 && c.type != Symbol::Wild) passes[c.type].insert(std::min(c.x, 2));
    for (const auto& [type, p] : passes) EXPECT_EQ(p.size(), 1u) << type;
  }
  EXPECT_EQ(generator->GuardFills(), 0);
}

TEST_F(SlotTest, FillerGuardEndsABoardThatCannotBeFilled) {
  filler = njson::object();
  // The single filler row places one cell, after which its type is on the board and barred from
  // later picks, so the pass gets stuck.
  filler["rs_1001"] = CountRow("rs_1001", 1001, 1);
  Publish();
  engine::LogCapture logs;
  generator->CalcResult();
  const SlotBoard& b = generator->board();
  EXPECT_TRUE(b.IsComplete());
  EXPECT_EQ(generator->GetSymbolAmountByType(1001), 1);
  // 25 cells less the centre Wild and the one 1001 leave 23 for the guard.
  EXPECT_EQ(generator->GetSymbolAmountByType(1010), 23);
  // One guard fill covers all remaining cells of the board, not just the list that got stuck, so
  // the counter rises by 1 per board.
  EXPECT_EQ(generator->GuardFills(), 1);
  EXPECT_TRUE(logs.Contains("filler pass could place nothing"));
}

TEST_F(SlotTest, RollingSymbolsPerModel) {
  count["scatter"] = CountRow("scatter", Symbol::Scatter, 3);
  count["egg"] = CountRow("egg", Symbol::Egg, 1);
  count["free_add"] = CountRow("free_add", Symbol::FreeAdd, 1);
  count["none"] = CountRow("none", Symbol::None, 1);
  Publish();
  std::map<PlayingModelType, std::set<int>> seen;
  // 2000 draws per model make it very unlikely that a symbol in a small uniform pool goes unseen,
  // which the checks for presence rely on.
  for (auto model : {PlayingModelType::Base, PlayingModelType::Free, PlayingModelType::BonusGame})
    for (int i = 0; i < 2000; ++i) seen[model].insert(generator->CalcResultSymbolDuringRolling(model).type);
  const auto& base = seen[PlayingModelType::Base];
  const auto& free = seen[PlayingModelType::Free];
  const auto& epic = seen[PlayingModelType::BonusGame];
  EXPECT_FALSE(free.count(Symbol::Scatter));
  EXPECT_TRUE(free.count(Symbol::Egg) && free.count(Symbol::FreeAdd));
  EXPECT_FALSE(base.count(Symbol::Egg) || base.count(Symbol::FreeAdd));
  EXPECT_TRUE(base.count(Symbol::Scatter));
  for (int t : {Symbol::Scatter, Symbol::Wild, Symbol::Egg, Symbol::FreeAdd}) EXPECT_FALSE(epic.count(t)) << t;
  // The row of type None must stay out of the pools. As an empty pool would also give a None
  // symbol, this shows that each model has something to draw from.
  for (const auto& s : seen) EXPECT_FALSE(s.second.count(Symbol::None));
}

TEST_F(SlotTest, WeightsFollowTotalSpinNum) {
  // A line count that only wins from spin 100 on (weight factor 0 before).
  lineCount = njson::object();
  lineCount["lc_0"] = LineCountRow("lc_0", 0, 1);
  lineCount["lc_1"] = LineCountRow("lc_1", 1, 1);
  // The last threshold reached decides. At 99 the weights are 1 for lc_0 and 0 for lc_1, so no
  // line wins; at 100 they swap and one line wins.
  lineCount["lc_0"]["weight_factor"] = {{0, 1.0}, {100, 0.0}};
  lineCount["lc_1"]["weight_factor"] = {{0, 0.0}, {100, 1.0}};
  Publish();
  save()->Save(SaveKeys::TotalSpinNum, 99);
  generator->CalcResult();
  EXPECT_TRUE(generator->ChosenLines().empty());
  save()->Save(SaveKeys::TotalSpinNum, 100);
  generator->CalcResult();
  EXPECT_EQ(generator->ChosenLines().size(), 1u);
  save()->Save(SaveKeys::TotalSpinNum, 50);  // back below: the cached weights are not reused
  generator->CalcResult();
  EXPECT_TRUE(generator->ChosenLines().empty());

  // Each play model has its own weight set.
  lineCount["lc_1"]["weight_factor"] = njson::array();
  lineCount["lc_0"]["weight_factor"] = njson::array();
  // Base and BonusGame are left with lc_1 as the only positive weight and give one line; Free is
  // left with lc_0 and gives none. Base is run again at the end to catch weights cached for
  // another model.
  lineCount["lc_0"]["weight"] = 0;
  lineCount["lc_0"]["weight_epic"] = 0;
  lineCount["lc_1"]["weight_free"] = 0;
  Publish();
  for (auto [model, lines] : {std::pair{PlayingModelType::Base, 1u}, {PlayingModelType::Free, 0u},
                              {PlayingModelType::BonusGame, 1u}, {PlayingModelType::Base, 1u}}) {
    generator->PlayingModel = model;
    generator->CalcResult();
    EXPECT_EQ(generator->ChosenLines().size(), lines) << static_cast<int>(model);
  }
}

TEST_F(SlotTest, BadContentNamesTableIdAndReason) {
  struct Case {
    const char* name;
    std::function<void(SlotTest&)> edit;
    std::vector<std::string> words;
  } cases[] = {
      {"reward row missing for a drawn run",
       [](SlotTest& t) {
         t.lineCount["lc_0"] = LineCountRow("lc_0", 1, 1);
         // No reward row exists for a run of 4 of type 1001. One line is forced and the other two
         // symbols get weight 0, so the very first board has to draw this run.
         t.count["sc_1001"]["appear_count"] = 4;
         t.weight["sw_1002"]["weight"] = 0;
         t.weight["sw_1003"]["weight"] = 0;
       },
       {"symbol_count", "sc_1001", "symbol_reward", "run of 4"}},
      {"zero total line-count weight",
       [](SlotTest& t) { t.lineCount["lc_0"]["weight"] = 0; },
       {"line_count", "lc_0", "positive weight"}},
      {"zero total filler weight",
       [](SlotTest& t) { t.filler["rs_1010"]["weight"] = 0; },
       {"replenish_symbol_count", "rs_1010", "positive weight"}},
      {"no Wild row for the centre",
       [](SlotTest& t) { t.count.erase("wild"); },
       {"symbol_count", "type 3", "Wild"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Copies the tables by value, so each case starts from the fixture's content and not from the
    // edits of the case before.
    auto keep = std::make_tuple(weight, count, filler, reward, line, lineCount);
    c.edit(*this);
    // Stands outside the try block on purpose: these faults must be accepted by Publish() and only
    // show during generation, so an exception here fails the test.
    Publish();
    try {
      generator->CalcResult();
      // Records the failure without leaving the test, so the tables are still restored below and
      // the next case runs on good content.
      ADD_FAILURE() << "no ContentError";
    } catch (const ContentError& e) {
      for (const auto& w : c.words) EXPECT_NE(std::string(e.what()).find(w), std::string::npos) << e.what();
    }
    std::tie(weight, count, filler, reward, line, lineCount) = keep;
  }
}

TEST_F(SlotTest, FillerPassThatPlacesNothingIsDrawnAgainBeforeTheGuard) {
  // One filler type whose rows place 0 or 24 cells at equal weight: a pass
  // places nothing half of the time, and is drawn again up to
  // kFillerPassAttempts times before the guard fills with type 1010.
  filler = njson::object();
  filler["rs_1010_0"] = CountRow("rs_1010_0", 1010, 0, 1);
  // 24 is more than any one list holds: columns 0 and 1 have 5 cells each, columns 2 to 4 have 14
  // without the centre. A successful draw therefore fills its list completely, and the surplus is
  // dropped.
  filler["rs_1010_24"] = CountRow("rs_1010_24", 1010, 24, 1);
  Publish();
  const int boards = 400;
  for (int i = 0; i < boards; ++i) {
    generator->CalcResult();
    ASSERT_TRUE(generator->board().IsComplete());
  }
  // Three column lists, each failing with 2^-8: about 5 guard fills in 400
  // boards; without the retries nearly every board would need one.
  EXPECT_LT(generator->GuardFills(), 25);
}

TEST_F(SlotTest, TheCentreStaysWildWhateverTheBillboardLists) {
  count["egg5"] = CountRow("egg5", Symbol::Egg, 5);
  Publish();
  FakeFeatures f;
  generator->SetFeatures(&f);
  // The centre and cells off the board on both lists, and a cell on both.
  f.nextAvailable = {{2, 2}, {5, 0}, {-1, 3}, {1, 1}, {0, 0}};
  f.fill = {{2, 2}, {0, 7}, {1, 1}};
  // Five eggs are drawn, but only (1,1) and (0,0) are usable. The centre and the cells off the
  // board are ignored, and (1,1) counts once although both lists name it, hence 2 eggs.
  for (int i = 0; i < 50; ++i) {
    generator->CalcResult();
    const SlotBoard& b = generator->board();
    ASSERT_TRUE(b.IsComplete());
    EXPECT_EQ(b.At(2, 2).type, Symbol::Wild);
    EXPECT_FALSE(b.At(2, 2).carring.has_value());
    EXPECT_EQ(b.At(1, 1).type, Symbol::Egg);
    EXPECT_EQ(b.At(0, 0).type, Symbol::Egg);
    EXPECT_EQ(generator->GetSymbolAmountByType(Symbol::Egg), 2);
  }
}

TEST_F(SlotTest, WeightsSumInSixtyFourBitsAndOutOfRangeWeightsAreRefused) {
  // Two line counts of 2e9 each: their sum does not fit an int, both win.
  lineCount = njson::object();
  lineCount["lc_0"] = LineCountRow("lc_0", 0, 2000000000);
  lineCount["lc_1"] = LineCountRow("lc_1", 1, 2000000000);
  Publish();
  int one = 0;
  const int n = 4000;
  for (int i = 0; i < n; ++i) {
    generator->CalcResult();
    one += generator->ChosenLines().size() == 1;
  }
  // The standard deviation at 4000 boards is about 0.008, so 0.04 leaves about five of them as a
  // margin against chance.
  EXPECT_NEAR(one / double(n), 0.5, 0.04);

  struct Case {
    const char* name;
    std::function<void(SlotTest&)> edit;
    bool atLoad;  // refused when the generator is built, else at the first generation
    std::vector<std::string> words;
  } cases[] = {
      {"negative weight", [](SlotTest& t) { t.filler["rs_1004"]["weight_free"] = -1; }, true,
       {"replenish_symbol_count", "rs_1004", "[0, 2^31)"}},
      // Refused while the record is read: the number does not fit its field.
      {"weight beyond int range", [](SlotTest& t) { t.count["sc_1002"]["weight"] = 3000000000u; }, true,
       {"symbol_count", "sc_1002", "out of range"}},
      {"factor lifts a weight past 2^31",
       [](SlotTest& t) {
         // 2e9 alone fits an int and passes the load; only with the factor applied does it become
         // 3e9, above 2^31 = 2147483648. That is why this case is refused at the first generation.
         t.lineCount["lc_0"]["weight"] = 2000000000;
         t.lineCount["lc_0"]["weight_factor"] = {{0, 1.5}};
       },
       false, {"line_count", "lc_0", "[0, 2^31)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto keep = std::make_tuple(weight, count, filler, reward, line, lineCount);
    c.edit(*this);
    // Publish() is inside the try block here because the load-time cases throw from it. Getting
    // past it is itself a failure for those cases, which the atLoad check reports.
    try {
      Publish();
      EXPECT_FALSE(c.atLoad) << "accepted at load";
      generator->CalcResult();
      ADD_FAILURE() << "no ContentError";
    } catch (const ContentError& e) {
      for (const auto& w : c.words) EXPECT_NE(std::string(e.what()).find(w), std::string::npos) << e.what();
    }
    std::tie(weight, count, filler, reward, line, lineCount) = keep;
  }
}
