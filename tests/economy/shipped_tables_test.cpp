// The shipped reward, item, rate, exchange and language tables: every id the
// game names exists, every draw it makes can be drawn, and the numbers keep
// the promises the design makes (money rewards shrink near cash-out, etc.).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/config_mgr.h"
#include "core/language_conf.h"
#include "core/utils.h"
#include "economy/const_lookup.h"
#include "economy/excel_reader.h"
#include "economy/item_presenter.h"
#include "support/world_fixture.h"

namespace {

class ShippedTables : public WorldTest {
 protected:
  ItemPresenter& Bag() {
    if (!bag) bag = Make("Bag")->AddComponent<ItemPresenter>();
    return *bag;
  }
  ItemPresenter* bag = nullptr;
};

TEST_F(ShippedTables, EveryRewardIdOfTheConstantsCanBeDrawn) {
  ItemPresenter& b = Bag();
  for (const char* c : {"coin_reward_money_id", "coin_reward_money_bonus_id", "coin_reward_gold_id",
                        "coin_reward_gold_bonus_id", "coin_reward_gold_phoenix_id", "coin_reward_gift_id",
                        "coin_reward_gift_bonus_id", "gift_reward_id", "common_money_reward_id"}) {
    const std::string& id = ConstLookup::Str(c);
    auto items = b.calcRewardItemWithAmount(id);
    ASSERT_FALSE(items.empty()) << c << " = " << id;
    EXPECT_GT(items[0].amount, 0) << c;
  }
  // A gift is always a fragment of a prize that can be redeemed.
  for (int i = 0; i < 100; ++i) {
    auto g = b.calcRewardItemWithAmount(ConstLookup::Str("gift_reward_id"));
    ASSERT_EQ(g.size(), 1u);
    EXPECT_TRUE(ItemType::IsFragment(g[0].type));
    EXPECT_TRUE(b.HasStoredAmount(g[0].type));
  }
}

TEST_F(ShippedTables, ReferencesBetweenTablesResolve) {
  const auto& items = DataPresenterConfExtent::Items();
  for (const auto& [id, w] : DataPresenterConfExtent::Weights()) {
    ASSERT_TRUE(items.Has(w.itemid)) << "weight " << id;
    EXPECT_EQ(items.Get(w.itemid).type, w.type) << "weight " << id;
    if (!w.rate.empty()) {
      EXPECT_NE(DataPresenterConfExtent::getRateConfig(w.rate), nullptr) << id;
    }
  }
  for (const auto& [id, r] : DataPresenterConfExtent::Rewards()) {
    EXPECT_FALSE(r.count.empty()) << id;
    for (const auto& wid : r.weight_list) EXPECT_TRUE(DataPresenterConfExtent::Weights().Has(wid)) << id << " " << wid;
  }
  for (const auto& [id, i] : items)
    if (!i.reward_convert.empty()) {
      EXPECT_TRUE(DataPresenterConfExtent::Rewards().Has(i.reward_convert)) << id;
    }
  std::set<int> countable;
  for (const auto& [id, i] : items)
    if (i.countable > 0) countable.insert(i.type);
  for (int t : {1, 2}) EXPECT_TRUE(countable.count(t)) << t;
  for (int t : {2000, 3000}) EXPECT_FALSE(countable.count(t)) << t;
}

TEST_F(ShippedTables, RatesDrawAtEveryAmountTheGameUses) {
  ItemPresenter& b = Bag();
  for (const char* id : {"s3200000", "s3200003", "s3200004", "s3200005", "s3200006", "s3200012"})
    ASSERT_NE(DataPresenterConfExtent::getRateConfig(id), nullptr) << id;
  for (int level = 1; level <= 100; ++level)
    for (const char* id : {"s3200004", "s3200005", "s3200006"}) EXPECT_GT(b.calcRate(level, id), 0) << id << " " << level;
  for (double amount : {-500.0, 0.0, 0.5, 3000.0, 9999.0, 20000.0, 1e6, 1e9})
    for (const char* id : {"s3200000", "s3200003", "s3200012"}) EXPECT_GT(b.calcRate(amount, id), 0) << id << " " << amount;
  // Money rewards shrink as the balance nears cash-out.
  EXPECT_GT(b.calcRate(0, "s3200003"), b.calcRate(9000, "s3200003"));
  EXPECT_GT(b.calcRate(9000, "s3200003"), b.calcRate(9990, "s3200003"));
}

TEST_F(ShippedTables, EggCashShrinksNearCashOut) {
  ItemPresenter& b = Bag();
  auto average = [&](double money) {
    b.SetMoney(money);
    double sum = 0;
    for (int i = 0; i < 300; ++i) sum += b.calcFirstRewardAmount(ConstLookup::Str("coin_reward_money_id"));
    return sum / 300;
  };
  // A fresh player's cash egg is worth cents, not dollars (the cheapest
  // cash-out takes hours of play); it halves again by the cheapest price
  // and nearly vanishes below the top one.
  double fresh = average(0), cheapest = average(300), near = average(9950);
  EXPECT_GT(fresh, 0.05);
  EXPECT_LT(fresh, 1.0);
  EXPECT_LT(cheapest, fresh / 2);
  EXPECT_LT(near, fresh / 20);
}

// An egg amount prepared once for many draws is the amount the one-call
// draw gives: the same values from the same seed, at several balances, for
// every egg prize reward (cash with its balance factors, gold with its bet
// rate, gifts).
TEST_F(ShippedTables, PreparedEggAmountsAreTheOneCallAmounts) {
  ItemPresenter& b = Bag();
  for (const char* constId : {"coin_reward_money_id", "coin_reward_gold_id", "coin_reward_gift_id",
                              "coin_reward_money_bonus_id", "coin_reward_gold_bonus_id", "coin_reward_gift_bonus_id"}) {
    const std::string& rewardId = ConstLookup::Str(constId);
    for (double money : {0.0, 300.0, 9950.0}) {
      b.SetMoney(money);
      Utils::SetSeed(99);
      std::vector<float> once;
      for (int i = 0; i < 200; ++i) once.push_back(b.calcFirstRewardAmount(rewardId));
      Utils::SetSeed(99);
      const ItemPresenter::FirstAmount prepared = b.PrepareFirstRewardAmount(rewardId);
      for (int i = 0; i < 200; ++i) ASSERT_EQ(b.DrawFirstRewardAmount(prepared), once[static_cast<size_t>(i)]) << constId << " " << money;
    }
  }
}

// The gift units of a bingo payout drawn in one batch give the list that
// one draw per unit, merged by type, gives from the same seed: the same
// items, amounts and order, and the same random stream afterwards.
TEST_F(ShippedTables, GiftUnitsInOneBatchAreTheOneCallDraws) {
  ItemPresenter& b = Bag();
  const std::string& giftId = ConstLookup::Str("gift_reward_id");
  for (int units : {1, 3, 40}) {
    Utils::SetSeed(7);
    std::vector<Item> once{Item{ItemType::GOLD, "", "", 5}};
    for (int k = 0; k < units; ++k) {
      std::vector<Item> drawn = b.calcRewardItemWithAmount(giftId);
      if (drawn.empty()) continue;
      auto it = std::find_if(once.begin(), once.end(), [&](const Item& i) { return i.type == drawn.front().type; });
      if (it != once.end())
        it->amount += drawn.front().amount;
      else
        once.push_back(drawn.front());
    }
    const uint64_t after = Utils::Rng()();
    Utils::SetSeed(7);
    std::vector<Item> batch{Item{ItemType::GOLD, "", "", 5}};
    b.AddFirstItemsOfDraws(giftId, units, batch);
    EXPECT_EQ(batch, once) << units;
    EXPECT_EQ(Utils::Rng()(), after) << units;
  }
}

TEST_F(ShippedTables, ExchangeOffersAndPrizes) {
  const auto* offers = ConfigMgr::GetConfig_S<ExchangeToolsTable>(ExcelReader::kExchangeTools);
  ASSERT_NE(offers, nullptr);
  std::set<int> pages;
  int named200 = 0;
  for (const auto& o : *offers) {
    pages.insert(o.type);
    EXPECT_GT(o.amount, 0);
    EXPECT_GT(o.withdrawAmount, 0);
    if (o.name == "200") {
      ++named200;
      EXPECT_GT(o.exchangeRate, 0);
    }
  }
  EXPECT_EQ(pages, (std::set<int>{1, 2}));
  EXPECT_EQ(named200, 1);

  const auto* prizes = ConfigMgr::GetConfig_S<GameExchangeTable>(ExcelReader::kGameExchange);
  ASSERT_NE(prizes, nullptr);
  ASSERT_EQ(prizes->size(), 10u);
  for (size_t i = 0; i < prizes->size(); ++i) {
    EXPECT_EQ((*prizes)[i].type, 1000 + static_cast<int>(i));
    EXPECT_GT((*prizes)[i].amount, 0);
    EXPECT_TRUE(Bag().HasStoredAmount((*prizes)[i].type));
  }
}

TEST_F(ShippedTables, LanguageRowsAreComplete) {
  const auto* lang = ConfigMgr::GetConfig_S<KeyedTable<LanguageConf>>("language");
  ASSERT_NE(lang, nullptr);
  for (const char* tag : {"spin", "cash_out_7", "cash_out_8", "cash_out_9", "cash_out_16", "cash_out_17", "bank_2"})
    EXPECT_TRUE(lang->Has(tag)) << tag;
  for (const auto& [tag, row] : *lang) {
    EXPECT_FALSE(row.en.empty()) << tag;
    for (const char* code : {"ar", "cn", "idn", "es", "pt", "ms", "hi", "vi", "ru", "de", "fr", "th"})
      EXPECT_FALSE(row.Column(code)->empty()) << tag << " " << code;
  }
}

}  // namespace
