/*
 * Checks how the picks of a bonus game become a reward list and how its settings are read. Settle
 * puts gold first and money second, even at zero, adds jackpots to the money and appends gifts as
 * further items. Pick counts and jackpot ranges come from the settings table and must follow a
 * later change to it.
 */
#include <gtest/gtest.h>

#include "feature_fixture.h"
#include "features/bonus_game_logic.h"
#include "features/train_carring.h"

namespace {
using feature_test::FeatureTest;

using BonusSettleTest = FeatureTest;

TEST_F(BonusSettleTest, GiftOnlyPicksStillListGoldAndMoneyFirst) {
  auto list = BonusGameRules::Settle({{CarringInfo::Gift, 5}, {CarringInfo::Gift, 1}}, Bag());
  ASSERT_GE(list.size(), 3u);
  EXPECT_EQ(list[0].type, ItemType::GOLD);
  EXPECT_EQ(list[0].amount, 0);
  EXPECT_EQ(list[1].type, ItemType::MONEY);
  EXPECT_EQ(list[1].amount, 0);
  float gifts = 0;
  for (size_t i = 2; i < list.size(); ++i) {
    EXPECT_GE(list[i].type, 1000);
    // A gift may come as one item of type 1000 or as two of another type, so the latter are
    // halved: one of each gives 1 + 2 / 2 = 2 gifts.
    gifts += list[i].type == 1000 ? list[i].amount : list[i].amount / 2;  // one gift per pick, whatever its amount
  }
  EXPECT_EQ(gifts, 2);
}

TEST_F(BonusSettleTest, JackpotsPayAsMoneyAndSameTypesAreSummed) {
  auto list = BonusGameRules::Settle(
      {{CarringInfo::Gold, 500}, {CarringInfo::Money, 2.5f}, {CarringInfo::Major, 150.25f}, {CarringInfo::Gold, 20}},
      Bag());
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].type, ItemType::GOLD);
  EXPECT_EQ(list[0].amount, 520);
  EXPECT_EQ(list[1].type, ItemType::MONEY);
  EXPECT_FLOAT_EQ(list[1].amount, 152.75f);
  EXPECT_EQ(BonusGameRules::FreePicks(), 3);
  EXPECT_EQ(BonusGameRules::ExtraPicks(), 2);
}

// The settings read at every bonus game are parsed once per table load:
// a load of the settings table is read at the next use.
TEST_F(BonusSettleTest, SettingsOfTheBonusGameFollowATableLoad) {
  Bag();
  CarringCalculator calc;
  EXPECT_EQ(BonusGameRules::FreePicks(), 3);
  EXPECT_EQ(BonusGameRules::ExtraPicks(), 2);
  const double mini = calc.GetGrandReward(CarringInfo::Mini);
  EXPECT_GE(mini, 5);
  EXPECT_LT(mini, 15);
  // The old values have been read by now, so a stale copy would show: the new Mini range of 200 to
  // 201 does not overlap the former 5 to 15.
  SetConst("bonus_free_spin", "7");
  SetConst("bonus_extra_spin", "4");
  SetConst("mini_1", "200");
  SetConst("mini_2", "201");
  EXPECT_EQ(BonusGameRules::FreePicks(), 7);
  EXPECT_EQ(BonusGameRules::ExtraPicks(), 4);
  const double after = calc.GetGrandReward(CarringInfo::Mini);
  EXPECT_GE(after, 200);
  EXPECT_LE(after, 201);
}

}  // namespace
