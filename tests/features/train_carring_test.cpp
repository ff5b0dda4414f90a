/*
 * Checks how a carried reward is drawn from weighted table rows, which rows take part, and what
 * amount each type yields. The fixture tests load small hand-made tables through SetTable, then
 * draw once for an exact amount or hundreds of times for a histogram. The two closing tests build
 * their own world and draw from the table it loads. The table is reached through static ConfigMgr
 * calls and the balances through the bag, so both must be in place before a draw that is meant to
 * read them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "features/train_carring.h"
#include "feature_fixture.h"

namespace {
using feature_test::FeatureTest;

// The type doubles as the row's id. The audit and normal flags say whether the row takes part when
// the audit argument is true or false; wb, wf and we are its weights in the Base, Free and
// BonusGame models.
nlohmann::ordered_json Row(const char* type, int audit, int normal, int wb, int wf, int we) {
  return {{"id", type}, {"type", type}, {"reference_type", 2}, {"reference_amount_id", "money_ref"},
          {"weight", wb}, {"weight_free", wf}, {"weight_epic", we},
          {"not_netgain_appear", audit}, {"netgain_appear", normal}};
}

class CarringTest : public FeatureTest {
 protected:
  // Rows are keyed by id, so a repeated id would replace the earlier row. The load follows the
  // override so that the next draw reads the new rows.
  void SetTable(std::vector<nlohmann::ordered_json> rows) {
    nlohmann::ordered_json t = nlohmann::ordered_json::object();
    for (auto& r : rows) t[r["id"].get<std::string>()] = r;
    Override("train_carring", t.dump());
    ConfigMgr::LoadConfig_S<TrainCarringTable>("train_carring");
  }
  // Types that are not drawn get no entry, so tests check absence with count(). Indexing the map
  // would insert a zero and make a later count() return 1.
  std::map<int, int> Histogram(PlayingModelType model, bool audit, int n = 600) {
    Bag();
    std::map<int, int> h;
    for (int i = 0; i < n; ++i) ++h[calc.CalcCarring(model, audit).carring_type];
    return h;
  }
  CarringCalculator calc;
};

TEST_F(CarringTest, AuditFilterDecidesWhichRowsTakePart) {
  SetTable({Row("1", 0, 1, 50, 50, 50),     // money: normal mode only
            Row("2", 1, 1, 50, 50, 50),     // gold: both
            Row("3", 1, 0, 1000, 1000, 1000)});  // gift: review mode only, heavy
  // In review mode gold weighs 50 against 1000 for the gift, so about 29 of 600 draws are gold. In
  // normal mode money and gold share the draws evenly, about 300 each.
  auto review = Histogram(PlayingModelType::Base, true);
  auto normal = Histogram(PlayingModelType::Base, false);
  EXPECT_EQ(review.count(1), 0u);
  EXPECT_GT(review[3], review[2]);
  EXPECT_EQ(normal.count(3), 0u);
  EXPECT_GT(normal[1], 0);
  EXPECT_GT(normal[2], 0);
}

TEST_F(CarringTest, JackpotResolvesIntoAKindByItsOwnWeights) {
  // Row 4 is the one row with its flags on, so the first draw must land on it. The kinds have both
  // flags off and are still drawn, which shows that the audit filter does not apply to the second
  // draw. Its weights 0, 1, 0, 3 give Mini 3/4 of the results.
  SetTable({Row("4", 1, 1, 10, 10, 10), Row("1001", 0, 0, 0, 0, 0), Row("1002", 0, 0, 1, 1, 1),
            Row("1003", 0, 0, 0, 0, 0), Row("1004", 0, 0, 3, 3, 3)});
  auto h = Histogram(PlayingModelType::Base, false, 800);
  EXPECT_EQ(h.count(CarringInfo::Jackpot), 0u);
  EXPECT_EQ(h.count(CarringInfo::Grand) + h.count(CarringInfo::Minor), 0u);
  // The tolerance of 0.05 is 40 draws out of 800, a little over three standard deviations (about
  // 12 draws).
  EXPECT_NEAR(h[CarringInfo::Mini] / 800.0, 0.75, 0.05);
  EXPECT_EQ(calc.CalcCarring(PlayingModelType::Base, true).amount, 1);  // jackpot kinds carry 1
}

TEST_F(CarringTest, JackpotKindsNeverComeOutOfTheFirstDraw) {
  // The kind has its flags on and outweighs gold 1000 to 1, so it would win nearly every draw if
  // it were let in. Comparing the whole map fails on a single such result.
  SetTable({Row("2", 1, 1, 1, 1, 1), Row("1001", 1, 1, 1000, 1000, 1000)});
  EXPECT_EQ(Histogram(PlayingModelType::Base, false, 100), (std::map<int, int>{{2, 100}}));
}

TEST_F(CarringTest, AmountsByTypePlayModelAndAudit) {
  SetTable({Row("1", 1, 1, 1, 1, 1)});
  struct {
    const char* type;
    PlayingModelType model;
    bool audit;
    float amount;
  } cases[] = {
      {"1", PlayingModelType::Base, false, 7},  {"1", PlayingModelType::Free, true, 7},
      {"1", PlayingModelType::BonusGame, false, 70},
      {"2", PlayingModelType::Base, false, 5},  {"2", PlayingModelType::Free, false, 5},
      {"2", PlayingModelType::Base, true, 9},   {"2", PlayingModelType::BonusGame, true, 50},
      {"3", PlayingModelType::Base, false, 1},  {"3", PlayingModelType::BonusGame, false, 2},
  };
  Bag();
  // With one row in the table the type is certain and the amount alone is tested. Money gives 7 in
  // both Base without audit and Free with it, while gold in Base changes from 5 to 9 with audit.
  for (auto& c : cases) {
    // The calculator outlives every reload, so the type check also fails if a draw still used the
    // previous case's row.
    SetTable({Row(c.type, 1, 1, 1, 1, 1)});
    CarringInfo info = calc.CalcCarring(c.model, c.audit);
    EXPECT_EQ(info.carring_type, std::stoi(c.type));
    EXPECT_EQ(info.amount, c.amount) << c.type << " model " << static_cast<int>(c.model) << " audit " << c.audit;
  }
}

TEST_F(CarringTest, WeightsByPlayModelAndReference) {
  Bag();
  auto row = Row("1", 1, 1, 10, 20, 30).get<TrainCarringConf>();
  EXPECT_EQ(CarringCalculator::CalcWeightByPlayingModel(row, PlayingModelType::Base), 10);
  EXPECT_EQ(CarringCalculator::CalcWeightByPlayingModel(row, PlayingModelType::Free), 20);
  EXPECT_EQ(CarringCalculator::CalcWeightByPlayingModel(row, PlayingModelType::BonusGame), 30);
  row.weight_factor = {{1, 0.5f}, {2, 0.25f}};  // thresholds scaled by money_ref = 100
  Bag().SetMoney(99);
  EXPECT_EQ(CarringCalculator::CalcWeightByPlayingModel(row, PlayingModelType::Base), 10);  // below all: 1
  // A balance equal to a threshold already reaches it: 100 meets 1 x 100, so the weight is 10 x
  // 0.5 = 5.
  Bag().SetMoney(100);
  EXPECT_EQ(CarringCalculator::CalcWeightByPlayingModel(row, PlayingModelType::Base), 5);
  // 250 is past both thresholds, 100 and 200, and the last one reached replaces the earlier
  // factor. Multiplying both would give 10 x 0.5 x 0.25 = 1.25, truncated to 1 and not 2.
  Bag().SetMoney(250);
  EXPECT_EQ(CarringCalculator::CalcWeightByPlayingModel(row, PlayingModelType::Base), 2);  // 2.5 truncated
  EXPECT_EQ(CarringCalculator::CalcWeightByPlayingModel(row, PlayingModelType::Free), 20);  // no free factors
}

TEST_F(CarringTest, ZeroTotalIsAContentError) {
  // In review mode the money row is filtered out and the jackpot row has a Base weight of 0, so
  // nothing is left to draw. In BonusGame the jackpot row weighs 1 and is drawn, and the error
  // comes from the second draw, which finds no kinds.
  SetTable({Row("1", 0, 1, 5, 5, 5), Row("4", 1, 1, 0, 0, 1)});
  Bag();
  try {
    calc.CalcCarring(PlayingModelType::Base, true);
    FAIL() << "no error";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("train_carring"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("zero total weight"), std::string::npos);
  }
  EXPECT_THROW(calc.CalcCarring(PlayingModelType::BonusGame, true), ContentError);  // no jackpot kinds
}

TEST_F(CarringTest, JackpotValuesStayInTheirRanges) {
  struct {
    int type;
    double lo, hi;
  } cases[] = {{1001, 500, 1000}, {1002, 100, 300}, {1003, 20, 60}, {1004, 5, 15}};
  // The ranges are half open: the low end may come out, the high end may not.
  for (auto c : cases)
    for (int i = 0; i < 50; ++i) {
      double v = calc.GetGrandReward(c.type);
      EXPECT_GE(v, c.lo);
      EXPECT_LT(v, c.hi);
    }
  // Money and the unresolved jackpot type have no range of their own and give 0.
  EXPECT_EQ(calc.GetGrandReward(CarringInfo::Money), 0);
  EXPECT_EQ(calc.GetGrandReward(CarringInfo::Jackpot), 0);
}

TEST_F(CarringTest, AuditStatusDefaultsToReviewMode) {
  // The saved value runs opposite to its name: 1 means review mode is off, and with nothing saved
  // it is on.
  EXPECT_TRUE(CarringCalculator::IsAuditNow());
  Save().Save("isAudit", 1);
  EXPECT_FALSE(CarringCalculator::IsAuditNow());
}

// The shipped table must give every play model and audit state something to
// draw, and the jackpot kinds a positive total.
TEST(ShippedCarringTable, EveryModelAndAuditStateCanDraw) {
  engine::World world;
  world.RegisterScene("T", [](engine::World& w, engine::Node* root) { core::AddCoreServices(w, root); });
  world.LoadSceneNow("T");
  // The draws read balances from the bag, so it must exist before the first one.
  world.CreateNode("Bag")->AddComponent<ItemPresenter>();
  CarringCalculator calc;
  for (auto model : {PlayingModelType::Base, PlayingModelType::Free, PlayingModelType::BonusGame})
    for (bool audit : {true, false}) {
      std::set<int> seen;
      for (int i = 0; i < 300; ++i) {
        CarringInfo c = calc.CalcCarring(model, audit);
        seen.insert(c.carring_type);
        // Types above 3 are the jackpot kinds, whose value comes from GetGrandReward and not from
        // the amount.
        if (c.carring_type <= 3) {
          EXPECT_GT(c.amount, 0);
        }
      }
      EXPECT_EQ(seen.count(CarringInfo::Jackpot), 0u);
      if (audit) {
        EXPECT_EQ(seen, (std::set<int>{CarringInfo::Gold})) << "review mode pays gold only";
      }
    }
}

// A draw prepared for one board is kept for the next boards only while the
// balances it was read at give the same weights and amounts: every board
// draws what a draw prepared afresh draws from the same seed, through
// balance changes inside and across the thresholds of the shipped rows and
// egg rewards, play model changes and a table load.
TEST(ShippedCarringTable, LaterBoardsDrawWhatAFreshlyPreparedDrawDraws) {
  engine::World world;
  world.RegisterScene("T", [](engine::World& w, engine::Node* root) { core::AddCoreServices(w, root); });
  world.LoadSceneNow("T");
  ItemPresenter* bag = world.CreateNode("Bag")->AddComponent<ItemPresenter>();
  bag->InstallDefaultVirtualItemHook();
  // Both calculators read the same bag and table; they differ in that kept goes through the board
  // call, which may reuse a prepared draw.
  CarringCalculator kept, fresh;
  struct Step {
    const char* what;
    std::function<void()> change;
    PlayingModelType model;
  };
  const Step steps[] = {
      {"first board", [] {}, PlayingModelType::Base},
      {"no change", [] {}, PlayingModelType::Base},
      {"gold spent", [&] { bag->AddGold(-1000); }, PlayingModelType::Base},
      {"money inside its band", [&] { bag->AddMoney(0.5); }, PlayingModelType::Base},
      {"money past the egg cash thresholds", [&] { bag->SetMoney(400); }, PlayingModelType::Base},
      {"free spins", [] {}, PlayingModelType::Free},
      {"bonus picks", [] {}, PlayingModelType::BonusGame},
      {"back to the base game", [] {}, PlayingModelType::Base},
      {"money past the row thresholds", [&] { bag->SetMoney(9600); }, PlayingModelType::Base},
      {"gifts past the gift row threshold", [&] { bag->AddItemDataByType(1000, 150); }, PlayingModelType::Base},
      {"money back to none", [&] { bag->SetMoney(0); }, PlayingModelType::Base},
      {"egg table loaded again", [] { ConfigMgr::LoadConfig_S<TrainCarringTable>("train_carring"); },
       PlayingModelType::Base},
  };
  uint64_t seed = 500;
  for (const Step& s : steps) {
    s.change();
    // The change is applied once and then three boards are drawn, so the first meets the new state
    // and the next two can reuse what it prepared. Twelve steps of three boards use the seeds 500
    // to 535.
    for (int board = 0; board < 3; ++board, ++seed) {
      Utils::SetSeed(seed);
      const uint64_t batch = CarringCalculator::NewBatch();
      std::vector<CarringInfo> a, b;
      for (int egg = 0; egg < 40; ++egg) a.push_back(kept.CalcCarringForBoard(s.model, false, batch));
      // Seeding again replays the same random sequence for the fresh draws. The lists match only
      // if both paths also use the same number of random values per egg: one extra would shift all
      // that follow.
      Utils::SetSeed(seed);
      for (int egg = 0; egg < 40; ++egg) b.push_back(fresh.CalcCarring(s.model, false));
      ASSERT_EQ(a, b) << s.what << ", board " << board;
    }
  }
}

}  // namespace
