/*
 * Checks an item bag's balances, reward draws and amounts against small tables whose results can
 * be worked out by hand. The fixture lays these tables over the config texts, and the bag itself
 * is built only when a test first asks for it, so saved values can be planted in the preferences
 * beforehand. From then on a recording counter and an event listener note what each change sends
 * out, to be compared with the balance and the stored key. Draws lead from a reward to its weights
 * and on to an item, and both weights and amounts depend on the current balance, so tests set gold
 * or money before asking for them.
 */
#include <limits>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/event_mgr.h"
#include "core/fbehaviour.h"
#include "core/save_system.h"
#include "economy/item_presenter.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "support/world_fixture.h"

namespace {

// Adds nothing to the base; the tests need only some behaviour to subscribe with.
struct Listener : FBehaviour {};

// Stands in for the real counter and keeps the reports in call order, so tests can check their
// number, codes and amounts.
struct CounterRecorder : IAttributionCounter {
  std::vector<std::pair<int, int64_t>> calls;
  void AttributionReport(int code, int64_t amount) override { calls.emplace_back(code, amount); }
};

// Small tables whose numbers make every draw easy to reason about.
constexpr const char* kItems = R"({
  "1": {"id": "1", "type": 1},
  "2": {"id": "2", "type": 2},
  "1000": {"id": "1000", "type": 1000},
  "1001": {"id": "1001", "type": 1001},
  "1001b": {"id": "1001b", "type": 1001, "countable": 0},
  "2000": {"id": "2000", "type": 2000, "countable": 0},
  "3000": {"id": "3000", "type": 3000, "countable": 0},
  "box": {"id": "box", "type": 2000, "countable": 0, "reward_convert": "r_frag"},
  "loop": {"id": "loop", "type": 2000, "countable": 0, "reward_convert": "r_loop"}
})";

// The first number of each pair is a share of attenuation_reference, the second a factor. For
// w_att the share 0.5 of 10000 means a balance of 5000. The weight_attenuation rules scale the
// chance of being drawn and the attenuation rules scale the amount paid.
constexpr const char* kWeights = R"({
  "w_att": {"id": "w_att", "type": 2, "itemid": "2", "weight": 100, "attenuation_reference": 10000,
            "weight_attenuation": [{"type": 0, "val": [[0, 1], [0.5, 0.5], [0.9, 0.1]]}],
            "attenuation": [{"type": 0, "val": [[0, 1], [0.5, 0.5], [0.9, 0.1]]}],
            "default_val": "6000"},
  "w_two_rules": {"id": "w_two_rules", "type": 2, "itemid": "2", "weight": 100, "attenuation_reference": 100,
            "weight_attenuation": [{"type": 0, "val": [[0.5, 0.5]]}, {"type": 1, "val": [[0.5, 0.4]]}],
            "attenuation": [{"type": 0, "val": [[0.5, 0.5]]}, {"type": 1, "val": [[0.5, 0.4]]}],
            "default_val": "10"},
  "w_frag3": {"id": "w_frag3", "type": 1000, "itemid": "1000", "weight": 10, "attenuation_reference": 10,
            "attenuation": [{"type": 0, "val": [[0, 0.5]]}], "default_val": "3"},
  "w_frag_b": {"id": "w_frag_b", "type": 1001, "itemid": "1001", "weight": 30, "default_val": "1"},
  "w_zero": {"id": "w_zero", "type": 1, "itemid": "1", "weight": 0, "default_val": "5"},
  "w_gold_range": {"id": "w_gold_range", "type": 1, "itemid": "1", "weight": 10, "default_val": "2,4"},
  "w_gold_rated": {"id": "w_gold_rated", "type": 1, "itemid": "1", "weight": 10, "default_val": "100", "rate": "r_step"},
  "w_bad_default": {"id": "w_bad_default", "type": 1, "itemid": "1", "weight": 10, "default_val": "2;4"},
  "w_box": {"id": "w_box", "type": 2000, "itemid": "box", "weight": 10, "default_val": "1"},
  "w_loop": {"id": "w_loop", "type": 2000, "itemid": "loop", "weight": 10, "default_val": "1"}
})";

// One number in count is a fixed number of entries, two are an inclusive range, and an empty list
// gives none unless the caller passes a count. r_loop leads through w_loop to an item that
// converts back into r_loop, and r_broken names a weight that does not exist.
constexpr const char* kRewards = R"({
  "r_money2": {"id": "r_money2", "count": [2], "weight_list": ["w_att"]},
  "r_frag": {"id": "r_frag", "count": [1], "weight_list": ["w_frag3"]},
  "r_mixed": {"id": "r_mixed", "count": [2, 4], "weight_list": ["w_zero", "w_frag3", "w_frag_b"]},
  "r_unique": {"id": "r_unique", "count": [5], "weight_list": ["w_frag3", "w_frag_b", "w_zero"]},
  "r_all_zero": {"id": "r_all_zero", "count": [3], "weight_list": ["w_zero"]},
  "r_none": {"id": "r_none", "count": [], "weight_list": ["w_frag3"]},
  "r_box": {"id": "r_box", "count": [1], "weight_list": ["w_box"]},
  "r_loop": {"id": "r_loop", "count": [1], "weight_list": ["w_loop"]},
  "r_broken": {"id": "r_broken", "count": [1], "weight_list": ["w_missing"]}
})";

// The steps are built so that just one multiplier can be drawn at a time: in r_step the first has
// all the weight below 500, half of max, and the second all of it from 500 on. r_gap has no weight
// at all below 50.
constexpr const char* kRates = R"({
  "r_step": {"id": "r_step", "max": 1000, "rate": [
    {"mul": 3, "damping": [[0, 100], [0.5, 0]]},
    {"mul": 7, "damping": [[0.5, 100.9]]}]},
  "r_gap": {"id": "r_gap", "max": 100, "rate": [{"mul": 2, "damping": [[0.5, 10]]}]}
})";

class ItemPresenterTest : public WorldTest {
 protected:
  // The tables must be replaced before a test builds its bag or looks up a record.
  void SetUp() override {
    auto& res = world.resources();
    res.OverrideText("config/item", kItems);
    res.OverrideText("config/weight", kWeights);
    res.OverrideText("config/reward", kRewards);
    res.OverrideText("config/rate", kRates);
  }
  // Builds the bag on first use and not in SetUp, so a test can write saved amounts before the
  // presenter exists. The counter is connected here too, so a test that expects reports must go
  // through this method.
  ItemPresenter& Bag() {
    if (!bag) {
      bag = Make("Bag")->AddComponent<ItemPresenter>();
      bag->SetAttributionCounter(&counter);
      listener = Make("Listener")->AddComponent<Listener>();
      // Subscribed after the bag is created, so the counts cover what the test does and not the
      // bag's own start. The name is captured by value because the loop variable is gone when the
      // events arrive.
      for (auto ev : {"EV_GOLD_CHANGE", "EV_MONEY_CHANGE", "EV_FLAGMENT_CHANGE"})
        listener->onEv(ev, [this, ev](const std::any&) { ++events[ev]; });
    }
    return *bag;
  }
  // The odd default makes a missing key stand out, where 0 could pass for a real balance. The
  // value comes back as a float, so expected balances have to be narrowed before they are
  // compared.
  float StoredKey(int type) { return prefs().GetFloat("item:" + std::to_string(type), -12345.f); }

  ItemPresenter* bag = nullptr;
  Listener* listener = nullptr;
  CounterRecorder counter;
  std::map<std::string, int> events;
};

TEST_F(ItemPresenterTest, AmountStoreReadsCountableTypesFromTheStore) {
  prefs().SetFloat("item:1", 500);
  prefs().SetFloat("item:1001", 4);
  ItemPresenter& b = Bag();
  EXPECT_EQ(b.GetGold(), 500);
  EXPECT_EQ(b.GetMoney(), 0);
  EXPECT_EQ(b.getItemAmount(1001), 4);  // the countable record of type 1001 came first
  // Nothing was saved for type 1000, yet this is true: the question is whether the type keeps a
  // stored amount, not whether a key exists. Types without one refuse additions with a
  // ContentError.
  EXPECT_TRUE(b.HasStoredAmount(1000));
  EXPECT_FALSE(b.HasStoredAmount(ItemType::Gift));
  EXPECT_FALSE(b.HasStoredAmount(ItemType::SpinTime));
  EXPECT_THROW(b.AddItemDataByType(ItemType::Gift, 1), ContentError);
}

// A damaged stored balance reads as the default or the bound, logged with
// its key, so that play can repair it.
TEST_F(ItemPresenterTest, NonFiniteOrOutOfRangeStoredAmountsAreRepaired) {
  const double inf = std::numeric_limits<double>::infinity();
  prefs().SetDouble("item:1", -inf);
  prefs().SetDouble("item:2", 1e308);
  prefs().SetDouble("item:1001", inf);
  // The capture starts before the bag is built, so messages about damaged values are caught
  // whenever they are read.
  engine::LogCapture logs;
  ItemPresenter& b = Bag();
  EXPECT_EQ(b.GetGold(), 0);
  // Finite but too large is cut to the cap, while an infinity of either sign falls back to 0, as
  // gold and type 1001 show.
  EXPECT_EQ(b.GetMoney(), ItemPresenter::kMaxGold);
  EXPECT_EQ(b.getItemAmount(1001), 0);
  EXPECT_TRUE(logs.Contains("saved 'item:1' holds -inf"));
  EXPECT_TRUE(logs.Contains("saved 'item:2' holds"));
  b.AddGold(100);
  EXPECT_EQ(b.GetGold(), 100) << "winning repairs the balance";
  EXPECT_EQ(ItemPresenter::SaneStoredAmount(1, 2e9), ItemPresenter::kMaxGold);
  EXPECT_EQ(ItemPresenter::SaneStoredAmount(1, -5), 0);
  // The lower bound depends on the type: gold stops at 0, but money may be negative and keeps its
  // -5.
  EXPECT_EQ(ItemPresenter::SaneStoredAmount(2, -5), -5);
  EXPECT_EQ(ItemPresenter::SaneStoredAmount(1, 12345), 12345);
}

TEST_F(ItemPresenterTest, AddGoldTruncatesCapsStoresPushesAndReports) {
  // The added amount is cut towards zero before it is applied: -5.5 becomes -5, so 100 goes to 95
  // and not 94. The report carries the cut amount even where the cap swallows part of it:
  // 999999990 plus 100 reports 100 though only 10 fit.
  struct Case {
    double start, add, balance;
    int64_t reported;
  } cases[] = {
      {100, 0.9, 100, 0}, {100, -5.5, 95, -5}, {10, 2.7, 12, 2}, {999999990, 100, 1000000000, 100},
      {20000001, 1, 20000002, 1},  // exact above float precision while the game runs
  };
  ItemPresenter& b = Bag();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.add);
    b.SetGold(c.start);
    // SetGold sends its own change event, so the records are cleared after it and hold the effect
    // of AddGold alone.
    counter.calls.clear();
    events.clear();
    b.AddGold(c.add);
    EXPECT_EQ(b.GetGold(), c.balance);
    EXPECT_EQ(StoredKey(1), static_cast<float>(c.balance));
    // The event and the report are sent even when the amount was cut to nothing, as with 0.9.
    EXPECT_EQ(events["EV_GOLD_CHANGE"], 1);
    ASSERT_EQ(counter.calls.size(), 1u);
    EXPECT_EQ(counter.calls[0], std::make_pair(IAttributionCounter::GET_GOLD, c.reported));
  }
}

// Spending more than the balance, 50 out of 30, empties it instead of going below 0. Both calls
// announce the change, hence two gold events, but only additions are reported.
TEST_F(ItemPresenterTest, CostAndSetDoNotReport) {
  ItemPresenter& b = Bag();
  b.SetGold(30);
  b.costGold(50);
  EXPECT_EQ(b.GetGold(), 0);
  b.SetMoney(1.25);
  EXPECT_EQ(b.GetMoney(), 1.25);
  EXPECT_EQ(StoredKey(2), 1.25f);
  EXPECT_TRUE(counter.calls.empty());
  EXPECT_EQ(events["EV_GOLD_CHANGE"], 2);
  EXPECT_EQ(events["EV_MONEY_CHANGE"], 1);
}

// Money keeps its fractions and may go negative: 5 - 10 gives -5, and adding 2.75 gives -2.25. The
// report is still whole, so 2.75 is sent as 2.
TEST_F(ItemPresenterTest, AddMoneyHasNoFloorAndReportsTheWholePart) {
  ItemPresenter& b = Bag();
  b.SetMoney(5);
  b.AddMoney(-10);
  EXPECT_EQ(b.GetMoney(), -5);
  b.AddMoney(2.75);
  EXPECT_FLOAT_EQ(b.GetMoney(), -2.25);
  EXPECT_FLOAT_EQ(StoredKey(2), -2.25f);
  EXPECT_EQ(counter.calls, (std::vector<std::pair<int, int64_t>>{{103, -10}, {103, 2}}));
  EXPECT_EQ(events["EV_MONEY_CHANGE"], 3);
}

TEST_F(ItemPresenterTest, MoneyBandsAreRecordedOnceEach) {
  ItemPresenter& b = Bag();
  b.SetMoney(3990);
  b.AddMoney(5);  // still below every band
  EXPECT_FALSE(prefs().HasKey("reportGameMoneyRange"));
  b.AddMoney(105);  // 4100: band 1
  EXPECT_EQ(prefs().GetString("reportGameMoneyRange"), "[1]");
  // Deleting the key makes a later write visible: if it is still absent after the balance has left
  // band 1 and come back, nothing was recorded twice.
  prefs().DeleteKey("reportGameMoneyRange");
  b.AddMoney(100);    // stays in band 1: nothing written
  b.AddMoney(-1000);  // falls below
  b.AddMoney(1000);   // and comes back
  EXPECT_FALSE(prefs().HasKey("reportGameMoneyRange"));
  // Jumps from 4200 straight to 9995. Only the band reached is added, not those passed over, and
  // the text holds band 1 again although its key was deleted, so the bag keeps its own list and
  // writes it out whole.
  b.AddMoney(9995 - 4200);
  EXPECT_EQ(prefs().GetString("reportGameMoneyRange"), "[1,11]");
  EXPECT_EQ(b.ReportedMoneyRanges(), (std::vector<int>{1, 11}));

  struct {
    double balance;
    int band;
  } bands[] = {{3999.99, 0}, {4000, 1}, {8999, 5}, {9000, 6}, {9400, 7}, {9899, 8}, {9949, 9}, {9989, 10}, {1e6, 11}};
  // Each lower bound belongs to its band: 3999.99 is still in none, 4000 is in the first, and 9000
  // leaves band 5 for band 6.
  for (auto c : bands) EXPECT_EQ(ItemPresenter::MoneyBand(c.balance), c.band) << c.balance;
}

// The saved text breaks off in the middle of a list. It must not stop the game, so the record
// counts as empty and the log names the key.
TEST_F(ItemPresenterTest, DamagedBandRecordStartsEmptyAndIsLogged) {
  prefs().SetString("reportGameMoneyRange", "[1,");
  engine::LogCapture logs;
  EXPECT_TRUE(Bag().ReportedMoneyRanges().empty());
  EXPECT_TRUE(logs.Contains("reportGameMoneyRange"));
}

TEST_F(ItemPresenterTest, FragmentsAreWholeAndAnnounced) {
  ItemPresenter& b = Bag();
  b.AddItemDataByType(1000, 2.9);
  b.AddItemDataByType(1001);
  EXPECT_EQ(b.getItemAmount(1000), 2);
  EXPECT_EQ(StoredKey(1000), 2.f);
  EXPECT_EQ(events["EV_FLAGMENT_CHANGE"], 2);
  // Gold added by type takes the same path as AddGold: 7.5 is cut to 7 and reported. That is the
  // only report in this test, since the fragments before it send an event but no report.
  b.AddItemDataByType(ItemType::GOLD, 7.5);
  EXPECT_EQ(b.GetGold(), 7);
  EXPECT_EQ(counter.calls.size(), 1u);
}

TEST_F(ItemPresenterTest, VirtualAmountsComeFromTheHook) {
  ItemPresenter& b = Bag();
  b.AddItemDataByType(1000, 3);
  b.AddItemDataByType(1001, 4);
  EXPECT_EQ(b.getItemAmount(ItemType::Gift), 0);
  // Until the hook is installed such types read as 0. With it, Gift is the sum of the two fragment
  // amounts, 3 + 4 = 7, and SpinTime is read from the save entry TotalSpinNum. A type the hook
  // does not know stays at 0.
  b.InstallDefaultVirtualItemHook();
  EXPECT_EQ(b.getItemAmount(ItemType::Gift), 7);
  SaveSystem::instance()->Save("TotalSpinNum", 42);
  EXPECT_EQ(b.getItemAmount(ItemType::SpinTime), 42);
  EXPECT_EQ(b.getItemAmount(4242), 0);
}

// The result is an index into the list, or -1 when no weight is positive, so callers must test it
// before using it. Plain ints and records with a member w are both accepted. The fixed seed keeps
// the draws repeatable.
TEST(RandomByWeight, ContractZeroWeightsAndEmptyTotals) {
  Utils::SetSeed(7);
  EXPECT_EQ(ItemPresenter::randomByWeight(std::vector<int>{}), -1);
  EXPECT_EQ(ItemPresenter::randomByWeight(std::vector<int>{0, 0}), -1);
  struct W {
    int w;
  };
  EXPECT_EQ(ItemPresenter::randomByWeight(std::vector<W>{{0}, {-3}}), -1);
  int hits[3] = {};
  for (int i = 0; i < 4000; ++i) {
    int k = ItemPresenter::randomByWeight(std::vector<W>{{1}, {0}, {3}});
    // Must be an ASSERT: going on with -1 would write before the start of the array.
    ASSERT_GE(k, 0);
    ++hits[k];
  }
  EXPECT_EQ(hits[1], 0);
  // Weight 1 out of 4 gives an expected share of 0.25. Over 4000 draws the standard deviation is
  // about 0.007, so 0.03 leaves ample room.
  EXPECT_NEAR(hits[0] / 4000.0, 0.25, 0.03);
  EXPECT_EQ(ItemPresenter::randomByWeight(std::vector<int>{0, 0, 5}), 2);
}

// The pair with the highest threshold not above the balance wins, and a threshold belongs to its
// own pair: 5000 out of 10000 is exactly 0.5 and already halves the weight, while 4999.99 does
// not. The factor is applied to the base weight of 100.
TEST_F(ItemPresenterTest, AttenuationPicksThePairFromTheTop) {
  ItemPresenter& b = Bag();
  struct {
    double money;
    float factor;
    int weight;
  } cases[] = {{0, 1, 100}, {4999.99, 1, 100}, {5000, 0.5f, 50}, {8999, 0.5f, 50}, {9000, 0.1f, 10}};
  for (auto c : cases) {
    b.SetMoney(c.money);
    EXPECT_FLOAT_EQ(b.calcAttenuation("w_att"), c.factor) << c.money;
    EXPECT_EQ(b.getWeightById("w_att"), c.weight) << c.money;
  }
  b.SetMoney(0);
  EXPECT_FLOAT_EQ(b.calcAttenuation("w_att", 5000), 0.5f);  // the batch's own share counts
}

TEST_F(ItemPresenterTest, WeightRulesMultiplyAmountRulesReplace) {
  ItemPresenter& b = Bag();
  b.SetMoney(60);  // own type: rule 1 applies (0.5)
  b.SetGold(60);   // rule 2 looks at gold (0.4)
  EXPECT_EQ(b.getWeightById("w_two_rules"), 20);           // 100 * 0.5 * 0.4
  EXPECT_FLOAT_EQ(b.calcAttenuation("w_two_rules"), 0.4f);  // the last applicable rule decides
  // With no gold the second rule has no pair to offer, as its only one starts at 0.5. It then
  // leaves the result alone, and the factor of the first rule stands.
  b.SetGold(0);
  EXPECT_FLOAT_EQ(b.calcAttenuation("w_two_rules"), 0.5f);
}

// Both entries come from one weight with a default of 6000. The first brings the share to 6000 out
// of 10000, which passes the threshold of 0.5. If the batch ignored its own entries, both would
// pay 6000.
TEST_F(ItemPresenterTest, BatchSeesTheBalanceItIsBuilding) {
  ItemPresenter& b = Bag();
  auto items = b.calcRewardItemWithAmount("r_money2");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].amount, 6000);  // factor 1 at balance 0
  EXPECT_EQ(items[1].amount, 3000);  // as if 6000 were already held: factor 0.5
  EXPECT_EQ(items[0].type, ItemType::MONEY);
  EXPECT_EQ(items[0].wid, "w_att");
  EXPECT_EQ(items[0].iId, "2");
}

TEST_F(ItemPresenterTest, AmountsTruncateForFragmentsAndApplyRates) {
  ItemPresenter& b = Bag();
  EXPECT_EQ(b.calcRewardItemAmount(Item{1000, "w_frag3", "1000", 0}).amount, 1);  // 3 * 0.5 = 1.5 -> 1
  EXPECT_EQ(b.calcRewardItemAmount(Item{1, "w_zero", "1", 0}).amount, 0);        // zero weight pays nothing
  // Collects the distinct amounts to show that the range "2,4" includes both ends. With 200 draws,
  // missing one of three values is practically impossible.
  std::set<float> seen;
  for (int i = 0; i < 200; ++i) seen.insert(b.calcRewardItemAmount(Item{1, "w_gold_range", "1", 0}).amount);
  EXPECT_EQ(seen, (std::set<float>{2, 3, 4}));
  // The rate looks at the gold already held: 100 lies below half of the maximum of 1000, so the
  // default of 100 is tripled, while at 600 the multiplier is 7.
  b.SetGold(100);
  EXPECT_EQ(b.calcRewardItemAmount(Item{1, "w_gold_rated", "1", 0}).amount, 300);
  b.SetGold(600);
  EXPECT_EQ(b.calcRewardItemAmount(Item{1, "w_gold_rated", "1", 0}).amount, 700);
}

TEST_F(ItemPresenterTest, EntryCountsAndDuplicates) {
  ItemPresenter& b = Bag();
  std::set<size_t> sizes;
  for (int i = 0; i < 200; ++i) {
    auto items = b.calcRandomItems("r_mixed");
    sizes.insert(items.size());
    for (const Item& it : items) EXPECT_NE(it.wid, "w_zero");
  }
  EXPECT_EQ(sizes, (std::set<size_t>{2, 3, 4}));
  // With repeats switched off the draw ends when nothing drawable is left: three weights are
  // listed, but one of them is zero, so two entries come back instead of five.
  auto unique = b.calcRandomItems("r_unique", false);  // 5 wanted, 2 drawable
  ASSERT_EQ(unique.size(), 2u);
  EXPECT_NE(unique[0].wid, unique[1].wid);
  EXPECT_TRUE(b.calcRandomItems("r_all_zero").empty());
  EXPECT_TRUE(b.calcRandomItems("r_none").empty());
  // A count given by the caller takes the place of the table's empty one.
  EXPECT_EQ(b.calcRandomItems("r_none", 3).size(), 3u);
}

// The box drawn by r_box converts through r_frag into item 1000, and the amount is that of the
// final item: 3 * 0.5 = 1.5, cut to 1. A conversion that leads back to itself is refused with an
// error instead of being followed for ever.
TEST_F(ItemPresenterTest, ConvertingDrawResolvesToTheFinalItem) {
  ItemPresenter& b = Bag();
  auto items = b.calcRewardItemWithAmountAndFinal("r_box");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].type, 1000);
  EXPECT_EQ(items[0].amount, 1);
  EXPECT_THROW(b.calcRewardItemWithAmountAndFinal("r_loop"), ContentError);
}

TEST_F(ItemPresenterTest, RateIsAStepFunctionOfTheAmount) {
  ItemPresenter& b = Bag();
  EXPECT_EQ(b.calcRate(0, "r_step"), 3);
  EXPECT_EQ(b.calcRate(499, "r_step"), 3);
  EXPECT_EQ(b.calcRate(500, "r_step"), 7);
  // An unknown rate id gives the neutral multiplier 1, unlike unknown reward or weight ids, which
  // throw.
  EXPECT_EQ(b.calcRate(10, "no_such_rate"), 1);
  // 20 out of 100 is a share of 0.2, so the pair at 0 applies and its 10.9 is cut to 10. If the
  // share lies below the first threshold, the weight is 0.
  EXPECT_EQ(ItemPresenter::getRateWeight({{0, 10.9}, {0.5, 3}}, 20, 100), 10);
  EXPECT_EQ(ItemPresenter::getRateWeight({{0.5, 3}}, 20, 100), 0);
}

TEST_F(ItemPresenterTest, BadContentNamesTableIdAndReason) {
  ItemPresenter& b = Bag();
  // Returns the text of a ContentError, or a readable placeholder when nothing is thrown, so that
  // a failing case prints something useful.
  auto message = [](auto&& f) {
    try {
      f();
    } catch (const ContentError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  struct {
    std::function<void()> call;
    std::vector<std::string> parts;
  } cases[] = {
      {[&] { b.calcRewardItemWithAmount("r_nope"); }, {"reward", "r_nope", "no such id"}},
      {[&] { b.calcRandomItems("r_broken"); }, {"reward", "r_broken", "w_missing"}},
      {[&] { b.getWeightById("w_nope"); }, {"weight", "w_nope"}},
      {[&] { b.calcRewardItemAmount(Item{1, "w_bad_default", "1", 0}); }, {"weight", "w_bad_default", "default_val"}},
      {[&] { b.calcRate(10, "r_gap"); }, {"rate", "r_gap", "zero total weight"}},
      {[&] { DataPresenterConfExtent::GetItemConfig("nope"); }, {"item", "nope"}},
  };
  for (auto& c : cases) {
    std::string m = message(c.call);
    // Looks for each part on its own, so the wording may change as long as the table, the id and
    // the reason stay in the message.
    for (const auto& p : c.parts) EXPECT_NE(m.find(p), std::string::npos) << m << " lacks " << p;
  }
  // A lookup by type answers an unknown type with null, while the lookup by id above throws, so
  // callers of this one must check the result.
  EXPECT_EQ(DataPresenterConfExtent::GetItemConfigByType(4242), nullptr);
  EXPECT_EQ(DataPresenterConfExtent::getWeightConfByType(1001)->id, "w_frag_b");
}

}  // namespace
