/*
 * Checks which lines of a board pay, how much they pay, how a board is written as saved text and
 * how many free spins a number of scatters gives. The fixture builds small line and reward tables;
 * a test edits them, publishes them, fills a board and then asks the evaluator, so edits made
 * after publishing would come too late. The last test leaves these tables aside and plays the
 * shipped ones through two evaluations that must agree. Results point into the board and the
 * tables, so both must outlive them.
 */
#include <gtest/gtest.h>

#include "core/utils.h"
#include "slot/game_module.h"
#include "slot/slot_logic.h"
#include "slot_fixture.h"

namespace {
constexpr int W = Symbol::Wild;
constexpr int X = 1001;
constexpr int Y = 1002;
constexpr int Z = 1003;
}  // namespace

// Starts from one line along row 0 and rewards for X and Y alone, so a test can name the one row
// that must pay. Z and the filler types have no reward rows.
class PaylineTest : public SlotTest {
 protected:
  PaylineTest() {
    line = njson::object();
    line["1"] = LineRow("1", {0, 0, 0, 0, 0});
    reward = njson::object();
    // Runs of 2 to 5 X get the rates 20, 30, 40 and 50 under the ids "x2" to "x5".
    for (int n = 2; n <= 5; ++n) reward[Id("x", n)] = RewardRow(Id("x", n), X, n, n * 10.f);
    reward["y3"] = RewardRow("y3", Y, 3, 5);
    for (int t = 1001; t <= 1010; ++t) count[Id("c", t)] = CountRow(Id("c", t), t, 3);
  }
  // Row 0 gets `top`; every other cell a distinct filler-like type.
  void Board(std::vector<int> top) {
    // `top` must hold five types, one per column. Old cells are cleared first, along with any
    // prize they carried.
    board.ClearAll();
    for (int x = 0; x < 5; ++x)
      for (int y = 0; y < 5; ++y) {
        // One step to the right adds 5 modulo 6, so neighbours in a row differ: row 2 begins 1006,
        // 1005, 1004. The types stay within 1004..1009.
        int type = y == 0 ? top[x] : 1004 + (x * 5 + y) % 6;
        board.Set(x, y, type, ConfFor(type));
      }
  }
  // A Wild has no count row of its own here and takes the centre Wild's conf.
  const SymbolCountConf* ConfFor(int type) {
    auto rows = tables->CountRowsByType(type);
    return rows.empty() ? &tables->CentreWildConf() : rows.front();
  }
  SlotBoard board;
};

TEST_F(PaylineTest, RunRule) {
  Publish();
  // A run starts at the left and takes its first type that is not a Wild. W W X X Y is four X, X W
  // Y Y Y is two X, and the three X in Y Y X X X do not count because the run began with Y.
  struct Case {
    std::vector<int> cells;
    const char* paidBy;  // nullptr: the line pays nothing
    int run;
  } cases[] = {
      {{W, W, X, X, Y}, "x4", 4}, {{W, W, W, W, W}, nullptr, 0}, {{X, W, Y, Y, Y}, "x2", 2},
      {{X, X, X, X, X}, "x5", 5}, {{Y, Y, Y, X, X}, "y3", 3},    {{Y, Y, X, X, X}, nullptr, 0},
      {{Z, Z, Z, Z, Z}, nullptr, 0},  // no reward rows for Z
      {{W, Y, W, Y, X}, nullptr, 0},  // Y x4 has no row
      {{W, W, W, X, W}, "x5", 5},
  };
  for (const auto& c : cases) {
    Board(c.cells);
    const auto& paying = evaluator->CalcPaylineResult(board);
    if (!c.paidBy) {
      EXPECT_TRUE(paying.empty()) << c.cells[0] << c.cells[1] << c.cells[2];
      continue;
    }
    ASSERT_EQ(paying.size(), 1u);
    EXPECT_EQ(paying[0].rewardConf->id, c.paidBy);
    EXPECT_EQ(paying[0].rewardCount, c.run);
    EXPECT_EQ(paying[0].lineConf->id, "1");
    // All five cells of the line are listed, not just the run, and they are pointers to the
    // board's own cells.
    for (int x = 0; x < 5; ++x) EXPECT_EQ(paying[0].symbolList[x], &board.At(x, 0));
  }
}

TEST_F(PaylineTest, OverlappingPatternsBothPayAndWinTotal) {
  line["2"] = LineRow("2", {0, 0, 0, 1, 1});
  Publish();
  Board({X, X, X, Y, Z});
  const auto& paying = evaluator->CalcPaylineResult(board);
  ASSERT_EQ(paying.size(), 2u);
  EXPECT_EQ(paying[0].lineConf->id, "1");
  EXPECT_EQ(paying[1].lineConf->id, "2");
  // bet 200 over 2 lines: 100 x rate 30 per line.
  EXPECT_FLOAT_EQ(evaluator->CalcWinTotal(200, false), 6000);
  EXPECT_FLOAT_EQ(PaylineEvaluator::CalcWinTotal(paying, 200, 2, true), 6000);  // not through the centre
}

TEST_F(PaylineTest, CentreRunCountsDoubleInFreeSpinsOnly) {
  line = njson::object();
  line["1"] = LineRow("1", {2, 2, 2, 2, 2});
  line["2"] = LineRow("2", {0, 0, 0, 0, 0});
  Publish();
  Board({X, X, X, Y, Y});
  for (int x = 0; x < 5; ++x) board.Set(x, 2, x == 2 ? W : X, ConfFor(x == 2 ? W : X));
  const auto& paying = evaluator->CalcPaylineResult(board);
  ASSERT_EQ(paying.size(), 2u);
  EXPECT_TRUE(paying[0].RunContainsCentre());
  EXPECT_FALSE(paying[1].RunContainsCentre());
  // Line 1: X X W X X = x5 (rate 50); line 2: X X X = x3 (rate 30). bet 2, 2 lines.
  EXPECT_FLOAT_EQ(evaluator->CalcWinTotal(2, false), 80);
  // Each line stakes 2 / 2 = 1. The run through the centre pays 50 * 2 and the other 30, together
  // 130; outside free spins it is 50 + 30 = 80.
  EXPECT_FLOAT_EQ(evaluator->CalcWinTotal(2, true), 130);
}

TEST_F(PaylineTest, CellsSerialiseAsTheSavedBoard) {
  Publish();
  Board({X, X, X, Y, Y});
  board.At(1, 1).carring = CarringInfo{CarringInfo::Money, 2.5f};
  njson cell = board.At(1, 1);
  EXPECT_EQ(cell["type"], board.At(1, 1).type);
  EXPECT_EQ(cell["x"], 1);
  EXPECT_EQ(cell["y"], 1);
  EXPECT_EQ(cell["conf"]["id"], board.At(1, 1).conf->id);
  EXPECT_EQ(cell["carring"]["carring_type"], 1);
  // A cell without a prize still writes the key, with null as its value.
  EXPECT_TRUE(njson(board.At(0, 0))["carring"].is_null());
}

TEST_F(PaylineTest, TheSavedBoardWriterWithRowTextsWritesTheLibrarysBytes) {
  Publish();
  GameModule::ConfTexts texts;
  Board({X, X, W, Y, Z});
  const std::string plain = GameModule::SavedBoardText(board);
  // The first call with `texts` fills it and the next one reads from it; both must give the same
  // bytes as the writer without it.
  EXPECT_EQ(GameModule::SavedBoardText(board, &texts), plain);
  EXPECT_FALSE(texts.empty());
  EXPECT_EQ(GameModule::SavedBoardText(board, &texts), plain);  // from the kept texts
  // Prizes of every kind and awkward amounts, a cell without a row, empty cells.
  const float amounts[] = {2.5f, 0.1f, 1.f / 3, 1234567.f, 0.f, -0.f, 1e-7f, 3e9f};
  int i = 0;
  // Gives row 3 the first five amounts, with the kind of prize alternating by column.
  for (int x = 0; x < 5; ++x) board.At(x, 3).carring = CarringInfo{CarringInfo::Gold + x % 2, amounts[i++ % 8]};
  board.At(4, 4).carring = CarringInfo{CarringInfo::Grand, 1};
  board.At(3, 3).carring = CarringInfo{CarringInfo::Money, amounts[7]};
  board.Set(0, 4, 1007, nullptr);
  board.Clear(2, 1);
  board.Clear(4, 0);
  EXPECT_EQ(GameModule::SavedBoardText(board, &texts), GameModule::SavedBoardText(board));
  board.ClearAll();
  // Cleared cells are left out of the text, so a board of nothing else is an empty list.
  EXPECT_EQ(GameModule::SavedBoardText(board, &texts), "[]");
}

TEST_F(PaylineTest, NonGoldRowsPayNothing) {
  // Changes the row that pays three X from gold to item 2, while its rate of 30 stays in place.
  reward["x3"]["reward"] = {2, 5};
  Publish();
  Board({X, X, X, Y, Y});
  const auto& paying = evaluator->CalcPaylineResult(board);
  ASSERT_EQ(paying.size(), 1u);  // still listed as a paying line
  EXPECT_FLOAT_EQ(evaluator->CalcWinTotal(100, false), 0);
}

TEST_F(PaylineTest, BadPatternRow) {
  // Row 5 lies outside 0..4. The evaluator's constructor has to refuse it, naming the table and
  // the row in its message.
  line["9"] = LineRow("9", {0, 1, 5, 1, 0});
  world.resources().OverrideText("config/line", line.dump());
  tables = std::make_unique<SlotTables>(*config());
  try {
    PaylineEvaluator e(*tables);
    ADD_FAILURE();
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("'line', id '9'"), std::string::npos) << e.what();
  }
}

TEST_F(PaylineTest, FreeCount) {
  nlohmann::json pairs = nlohmann::json::parse("[[3,5],[4,8],[5,12]]");
  struct Case {
    int scatters, spins;
  } cases[] = {{3, 5}, {4, 8}, {5, 12}, {7, 12}, {2, 5}};
  // Numbers outside the table take the nearest end: 7 scatters give the 12 of the last pair, 2
  // give the 5 of the first.
  for (const auto& c : cases) EXPECT_EQ(PaylineEvaluator::GetFreeCount(pairs, c.scatters), c.spins) << c.scatters;

  constValue["free_spin"] = {{"id", "free_spin"}, {"value", "[[3,5],[4,8],[5,12]]"}};
  Publish();
  EXPECT_EQ(PaylineEvaluator::GetFreeCount(*config(), 4), 8);
  // An empty list, a pair without its second number and text that is no JSON must all throw
  // instead of giving some number of spins.
  for (const char* bad : {"[]", "[[3]]", "five"}) {
    constValue["free_spin"]["value"] = bad;
    world.resources().OverrideText("config/const_value", constValue.dump());
    config()->LoadConfig<ConstValueTable>("const_value");
    EXPECT_THROW(PaylineEvaluator::GetFreeCount(*config(), 4), ContentError) << bad;
  }
  constValue.erase("free_spin");
  // Keeps the table from being empty, so the error is about the missing row.
  constValue["other"] = {{"id", "other"}, {"value", "1"}};
  world.resources().OverrideText("config/const_value", constValue.dump());
  config()->LoadConfig<ConstValueTable>("const_value");
  try {
    PaylineEvaluator::GetFreeCount(*config(), 4);
    ADD_FAILURE();
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("'const_value', id 'free_spin'"), std::string::npos) << e.what();
  }
}

// The byte-board evaluation and the step-by-step one agree line for line on
// generated boards of the shipped game, every play model.
TEST(PaylineByteBoard, AgreesWithTheStepByStepRuleOnShippedBoards) {
  engine::World world;
  Utils::SetSeed(5);
  world.RegisterScene("Slot", [](engine::World& w, engine::Node* root) { AddSlotLogicServices(w, root); });
  world.LoadSceneNow("Slot");
  SlotLogic logic(*core::ServiceSlot<ConfigMgr>::ptr, false);
  int paying = 0;
  for (auto model : {PlayingModelType::Base, PlayingModelType::Free, PlayingModelType::BonusGame})
    for (int i = 0; i < 3000; ++i) {
      logic.generator.PlayingModel = model;
      logic.generator.CalcResult();
      // Copied, because the other evaluation returns a reference to a list that the evaluator
      // keeps.
      std::vector<PaylineInfo> fast = logic.evaluator.CalcPaylineResult(logic.generator.board());
      const std::vector<PaylineInfo>& slow = logic.evaluator.CalcPaylineResultStepByStep(logic.generator.board());
      ASSERT_EQ(fast.size(), slow.size());
      for (size_t k = 0; k < fast.size(); ++k) {
        // Compares pointers: both must have picked the same table rows, in the same order.
        EXPECT_EQ(fast[k].lineConf, slow[k].lineConf);
        EXPECT_EQ(fast[k].rewardConf, slow[k].rewardConf);
        EXPECT_EQ(fast[k].rewardCount, slow[k].rewardCount);
      }
      paying += static_cast<int>(fast.size());
    }
  // Makes sure the 9,000 boards held enough paying lines for the agreement to mean something.
  EXPECT_GT(paying, 1000);

  // Boards of random cells, Wilds anywhere (patterns that begin with Wilds,
  // all-Wild patterns) and types without reward rows among them.
  const int types[] = {Symbol::Wild, Symbol::Wild, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010,
                       Symbol::Egg, Symbol::Scatter, 3, 1};
  Utils::Xoshiro256ss rng(11);
  int wildLed = 0;
  for (int i = 0; i < 20000; ++i) {
    SlotBoard board;
    // A small value keeps just the front of the list. With 2 only the two Wild entries are left,
    // which gives an all-Wild board.
    const int few = 2 + static_cast<int>(rng.Bounded(std::size(types) - 2));  // fewer types: longer runs
    for (int x = 0; x < GameConst::ColCount; ++x)
      for (int y = 0; y < GameConst::RowCount; ++y) board.Set(x, y, types[rng.Bounded(static_cast<uint32_t>(few))], nullptr);
    for (int y = 0; y < GameConst::RowCount; ++y) wildLed += board.At(0, y).type == Symbol::Wild;
    std::vector<PaylineInfo> fast = logic.evaluator.CalcPaylineResult(board);
    const std::vector<PaylineInfo>& slow = logic.evaluator.CalcPaylineResultStepByStep(board);
    ASSERT_EQ(fast.size(), slow.size());
    for (size_t k = 0; k < fast.size(); ++k) {
      ASSERT_EQ(fast[k].lineConf, slow[k].lineConf);
      ASSERT_EQ(fast[k].rewardConf, slow[k].rewardConf);
      ASSERT_EQ(fast[k].rewardCount, slow[k].rewardCount);
      // Compares the cells of the run only; entries past rewardCount are not looked at.
      for (int x = 0; x < fast[k].rewardCount; ++x)
        ASSERT_EQ(fast[k].rewardSymbolList[static_cast<size_t>(x)], slow[k].rewardSymbolList[static_cast<size_t>(x)]);
    }
  }
  // Confirms that many boards had a Wild in the first column, where the run's type must be found
  // further right.
  EXPECT_GT(wildLed, 1000);
}
