// The shipped tables hold every id and row the game asks for, and the slot
// content can generate boards in every play model without a content error.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <regex>
#include <set>
#include <string>

#include "core/config_mgr.h"
#include "core/save_system.h"
#include "economy/item_presenter.h"
#include "economy/item_records.h"
#include "economy/save_keys.h"
#include "features/bingo_billboard_logic.h"
#include "features/train_carring.h"
#include "platform/save_keys.h"
#include "platform/test_presenter.h"
#include "slot/billboard_features.h"
#include "slot/config_mgr_for_game_loader_extent.h"
#include "slot/payline_evaluator.h"
#include "slot/result_generator.h"
#include "slot/slot_tables.h"
#include "support/world_fixture.h"

namespace {

using X = ConfigMgrForGameLoaderExtent;

// Puts the two presenters on a node and saves the audit flag before each test body, then gives
// short access to the config and save services.
class ShippedTables : public WorldTest {
 protected:
  ShippedTables() {
    engine::Node* n = Make("Game");
    n->AddComponent<TestPresenter>();
    n->AddComponent<ItemPresenter>();
    // The slot is dereferenced without a check, so the base fixture must already have set up the
    // services.
    core::ServiceSlot<SaveSystem>::ptr->Save(SaveKeys::isAudit, 1);
  }
  ConfigMgr& config() { return *core::ServiceSlot<ConfigMgr>::ptr; }
  SaveSystem& save() { return *core::ServiceSlot<SaveSystem>::ptr; }
};

}  // namespace

TEST_F(ShippedTables, ConstValuesExistAndParse) {
  const char* present[] = {"bet_list", "new_rewards", "big_win", "mega_win", "common_money_reward_id", "free_spin",
                           "free_spin_extre", "coin_reward_money_id", "coin_reward_gold_id", "coin_reward_gift_id",
                           "coin_reward_money_bonus_id", "coin_reward_gold_bonus_id", "coin_reward_gift_bonus_id",
                           "coin_reward_gold_phoenix_id", "grand_1", "grand_2", "major_1", "major_2", "minor_1",
                           "minor_2", "mini_1", "mini_2", "max_gold_value", "max_money_value", "max_flagment_value",
                           "bingo_time", "bonus_free_spin", "bonus_extra_spin", "gift_reward_id", "bank_max",
                           "bank_type", "FLOAT_CHEST_REWARD", "FLOAT_COINS_REWARD", "cash_out_lv"};
  for (const char* id : present) EXPECT_NO_THROW(X::GetConstValueConfById(config(), id)) << id;

  std::vector<float> bets = X::GetConstFloatList(config(), ConstSettings::bet_list);
  // Stops the test here when the list is empty, because front() below needs an element.
  ASSERT_FALSE(bets.empty());
  // The bets must rise strictly, so two equal neighbours fail as well.
  for (size_t i = 1; i < bets.size(); ++i) EXPECT_LT(bets[i - 1], bets[i]);
  // With a smallest bet of 10, for example, the starting amount would have to exceed 500.
  EXPECT_GT(X::GetConstInt(config(), ConstSettings::new_rewards), bets.front() * 50) << "a newcomer should get a long session";
  namespace C = ConstSettings;
  for (const auto& s : {C::free_spin_extre, C::bonus_free_spin, C::bonus_extra_spin, C::cash_out_lv, C::bank_type})
    EXPECT_GT(X::GetConstInt(config(), s), 0) << s.id;
  EXPECT_LT(X::GetConstFloat(config(), C::big_win), X::GetConstFloat(config(), C::mega_win));
  for (const auto& s : {C::max_gold_value, C::max_money_value, C::max_flagment_value, C::bank_max, C::FLOAT_COINS_REWARD})
    EXPECT_GT(X::GetConstFloat(config(), s), 0) << s.id;
  // Each pair holds the lower and upper end of an amount; equal ends are allowed.
  for (const auto& [lo, hi] : {std::pair{C::grand_1, C::grand_2}, std::pair{C::major_1, C::major_2},
                               std::pair{C::minor_1, C::minor_2}, std::pair{C::mini_1, C::mini_2}})
    EXPECT_LE(X::GetConstFloat(config(), lo), X::GetConstFloat(config(), hi)) << lo.id;
  auto bingo = X::GetConstJson(config(), "bingo_time");
  // Both the type and the size are checked before the elements are indexed. The two numbers are
  // the ends of a range and may be equal.
  ASSERT_TRUE(bingo.is_array() && bingo.size() == 2);
  EXPECT_LE(bingo[0].get<int>(), bingo[1].get<int>());
  EXPECT_EQ(PaylineEvaluator::GetFreeCount(config(), 3) > 0, true);
  EXPECT_GE(PaylineEvaluator::GetFreeCount(config(), 5), PaylineEvaluator::GetFreeCount(config(), 3));

  // The chest table: keys written as a space and a quoted number.
  std::string chest = X::GetConstValueConfById(config(), "FLOAT_CHEST_REWARD").value;
  // The pattern wants exactly one space before each quoted key and none elsewhere, as in {
  // "1":0.5, "2":3}. An empty table does not match, since the last pair is required.
  EXPECT_TRUE(std::regex_match(chest, std::regex(R"(\{( "\d+":[0-9.]+,)* "\d+":[0-9.]+\})"))) << chest;

  // Reward ids named by constants exist in "reward".
  const auto* rewards = config().GetConfig<KeyedTable<RewardConf>>("reward");
  ASSERT_NE(rewards, nullptr);
  // The value of each of these constants is itself the id of a row in "reward", so a typing error
  // in either table shows up here.
  for (const char* id : {"common_money_reward_id", "coin_reward_money_id", "coin_reward_gold_id", "coin_reward_gift_id",
                         "coin_reward_money_bonus_id", "coin_reward_gold_bonus_id", "coin_reward_gift_bonus_id",
                         "coin_reward_gold_phoenix_id", "gift_reward_id"})
    EXPECT_TRUE(rewards->Has(X::GetConstValueConfById(config(), id).value)) << id;

  // Reference amounts named by the egg prize rows.
  const auto* carring = config().GetConfig<TrainCarringTable>("train_carring");
  ASSERT_NE(carring, nullptr);
  for (const auto& [id, row] : *carring) {
    // An empty id means the row has no reference amount, so there is nothing to look up.
    if (!row.reference_amount_id.empty()) {
      EXPECT_NO_THROW(X::GetConstFloat(config(), row.reference_amount_id, C::kCarringReference)) << id;
    }
  }
}

TEST_F(ShippedTables, SlotTablesAreComplete) {
  SlotTables t(config());
  EXPECT_NO_THROW(t.CentreWildConf());

  // Ten common symbols, each with rows for runs of 3, 4 and 5, paying gold,
  // the longer run paying more.
  for (int type = 1001; type <= 1010; ++type) {
    // Starting from 0 makes the run of 3 pay something, and each longer run must then beat the one
    // before. Equal rates fail.
    float last = 0;
    for (int n = 3; n <= 5; ++n) {
      const SymbolRewardConf* r = t.GetSymbolReward(type, n);
      // Ends the test on a missing row, since r is dereferenced right after.
      ASSERT_NE(r, nullptr) << type << " x" << n;
      EXPECT_TRUE(r->PaysGold()) << r->id;
      EXPECT_GT(r->rate, last) << r->id;
      last = r->rate;
    }
    EXPECT_FALSE(t.CountRowsByType(type).empty()) << type;
    EXPECT_FALSE(t.FillerRowsByType(type).empty()) << type;
  }
  // Every count row a winning line can draw has a reward row for its run.
  for (const SymbolWeightConf* w : t.CommonWeightRows())
    for (const SymbolCountConf* c : t.CountRowsByType(w->type))
      EXPECT_NE(t.GetSymbolReward(c->type, c->appear_count), nullptr) << c->id;

  // Patterns "1".."N" without gaps, rows 0..4, #RRGGBB colours, all distinct.
  std::set<std::vector<int>> patterns;
  int expected = 1;
  for (const auto& [id, l] : t.lineTable()) {
    // Ids are compared in the order the table gives them, so a gap fails and so does sorting by
    // text, which would put "10" straight after "1".
    EXPECT_EQ(id, std::to_string(expected++));
    std::vector<int> rows;
    for (int x = 0; x < 5; ++x) {
      EXPECT_GE(l.Row(x), 0);
      EXPECT_LE(l.Row(x), 4);
      rows.push_back(l.Row(x));
    }
    // Equal patterns collapse into one entry, so the set would be smaller than the number of lines
    // if two lines had the same shape.
    patterns.insert(rows);
    EXPECT_TRUE(std::regex_match(l.color, std::regex("#[0-9A-F]{6}"))) << id;
  }
  EXPECT_EQ(t.Lines().size(), 45u);
  EXPECT_EQ(patterns.size(), t.Lines().size());
  EXPECT_NO_THROW(PaylineEvaluator{t});
}

TEST_F(ShippedTables, GeneratesInEveryModelAndSpinCount) {
  SlotTables tables(config());
  BingoBillboardLogic billboard;
  // The billboard is initialised before the features and the generator that work with it are
  // built.
  billboard.Init();
  CarringCalculator carring;
  BillboardFeatures features(billboard, carring);
  // The features are passed by address, so they are declared before the generator and outlive it.
  ResultGenerator generator(tables, &features);
  PaylineEvaluator evaluator(tables);
  // The totals take in zero spins, both neighbours of 100 and a very long career. Together with
  // three models and the skill on and off, 60 boards each make 2,520 boards.
  for (int spins : {0, 1, 99, 100, 101, 1000, 100000}) {
    // Saved before the boards are drawn, so that they are generated under this spin total.
    save().Save(SaveKeys::TotalSpinNum, spins);
    for (auto model : {PlayingModelType::Base, PlayingModelType::Free, PlayingModelType::BonusGame})
      for (bool skill : {false, true}) {
        generator.PlayingModel = model;
        generator.Skill_1_activated = skill;
        for (int i = 0; i < 60; ++i) {
          ASSERT_NO_THROW(generator.CalcResult()) << spins;
          // The board must be complete before the evaluator reads it, so a failure stops the test
          // here.
          ASSERT_TRUE(generator.board().IsComplete());
          evaluator.CalcPaylineResult(generator.board());
          // Clears the billboard at i = 15, 31 and 47, so its state builds up over 16 boards in
          // between. The 12 boards after the last clearing carry over into the next combination.
          if (i % 16 == 15) billboard.ClearAfterBingo();
        }
      }
  }
  // Read once after all boards, so a single guard fill in any combination fails the test.
  EXPECT_EQ(generator.GuardFills(), 0);
}

// The bingo tables: the twelve lines of the board (5 rows, 5 columns, 2
// diagonals), weights looked up from 0 spins on, and enough lines with a
// positive weight for every target count; the reward engine's rate ids.
TEST_F(ShippedTables, BoardFeatureTablesAreComplete) {
  const auto* lines = config().GetConfig<BingoLineTable>("bingo_line");
  const auto* counts = config().GetConfig<BingoLineCountTable>("bing_line_count");
  ASSERT_NE(lines, nullptr);
  ASSERT_NE(counts, nullptr);
  // Sets of sets compare the shapes alone: the order of the cells and of the rows in the table
  // plays no part, and a repeated line collapses.
  std::set<std::set<std::pair<int, int>>> shapes;
  int positive = 0;
  for (const auto& [id, l] : *lines) {
    std::set<std::pair<int, int>> cells;
    for (int i = 0; i < 5; ++i) cells.insert({l.Pos(i).x, l.Pos(i).y});
    // A cell listed twice would leave fewer than five.
    EXPECT_EQ(cells.size(), 5u) << id;
    shapes.insert(cells);
    ASSERT_FALSE(l.weight.empty()) << id;
    // Each weight entry is a spin count followed by a weight. The first must start at 0, or a new
    // player would have no weight to look up.
    EXPECT_EQ(l.weight.front().at(0), 0) << id;
    // Counts the lines that can be drawn at 0 spins; the target counts are held against this
    // number below.
    positive += l.weight.front().at(1) > 0;
  }
  std::set<std::set<std::pair<int, int>>> expected;
  // Builds the expected shapes from coordinates: each k gives the row with y = k and the column
  // with x = k, ten lines in all.
  for (int k = 0; k < 5; ++k) {
    std::set<std::pair<int, int>> row, col;
    for (int i = 0; i < 5; ++i) row.insert({i, k}), col.insert({k, i});
    expected.insert(row);
    expected.insert(col);
  }
  // The second diagonal is (0,4), (1,3), (2,2), (3,1), (4,0). With the first one the total comes
  // to twelve.
  std::set<std::pair<int, int>> d1, d2;
  for (int i = 0; i < 5; ++i) d1.insert({i, i}), d2.insert({i, 4 - i});
  expected.insert(d1);
  expected.insert(d2);
  EXPECT_EQ(shapes, expected);
  // Every line's effect lies along the line on screen (row 0 at the top):
  // the diagonal from the top left at 55 degrees, the one from the bottom
  // left at -55, so the cell order of a diagonal matters, not only its cells.
  std::set<float> diagonalAngles;
  for (const auto& [id, l] : *lines) {
    // Taken from the middle cell towards the last one, so the angle depends on the order in which
    // the cells are stored.
    float angle = BingoPayoutRules::CalcLineEffAngle(l.Pos(2), l.Pos(4));
    bool row = l.Pos(0).y == l.Pos(4).y, column = l.Pos(0).x == l.Pos(4).x;
    if (row) {
      EXPECT_EQ(angle, 90.f) << id;
    }
    if (column) {
      EXPECT_EQ(angle, 0.f) << id;
    }
    if (row || column) continue;
    // From (0,0) to (4,4) the product is 16, from (0,4) to (4,0) it is -16. Swapping the ends
    // flips both factors, so the sign depends on the shape alone.
    bool backslash = (l.Pos(4).x - l.Pos(0).x) * (l.Pos(4).y - l.Pos(0).y) > 0;
    EXPECT_EQ(angle, backslash ? 55.f : -55.f) << id;
    diagonalAngles.insert(angle);
  }
  // Both angles must have occurred, which also proves that the loop did reach the two diagonals.
  EXPECT_EQ(diagonalAngles, (std::set<float>{-55.f, 55.f}));
  for (const auto& [id, c] : *counts) {
    ASSERT_FALSE(c.weight_factor.empty()) << id;
    EXPECT_EQ(c.weight_factor.front().at(0), 0) << id;
    // Asking for more lines than have a positive weight could not be met: with 12 such lines a
    // count of 13 fails.
    EXPECT_LE(c.count, positive) << id;
    EXPECT_GT(c.count, 0) << id;
  }
  // These rate ids are looked up through the static getRateConfig, which gives null for an id it
  // does not have.
  for (const char* id : {"s3200000", "s3200003", "s3200004", "s3200005", "s3200006", "s3200012"})
    EXPECT_NE(DataPresenterConfExtent::getRateConfig(id), nullptr) << id;
}
