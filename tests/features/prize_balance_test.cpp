// Egg prizes and jackpot values on the real main screen as the balance of
// the shipped tables has them: gold eggs grow with the bet, cash eggs near a
// cash-out threshold still show at least one cent, and jackpots shrink as
// the money balance grows.
#include <cmath>
#include <string>
#include <vector>

#include "core/config_mgr.h"
#include "core/const_value_conf.h"
#include "economy/item_records.h"
#include "features/train_carring.h"
#include "features/train_coin_module.h"
#include "engine/ui/text.h"
#include "main_screen_fixture.h"
#include "slot/config_mgr_for_game_loader_extent.h"

namespace {
using bingo_test::AnswerTopDialog;
using bingo_test::MainScreen;

// Every journey here plays in normal mode (isAudit 1): cash prizes on.
class PrizeBalance : public MainScreen {
 protected:
  // Plays `spins` paid spins with tap-free calls into the game, answering
  // every dialog; calls `onBoard` with each board that landed.
  template <class F>
  void Spin(int spins, F onBoard) {
    for (int spin = 0; spin < spins; ++spin) {
      ASSERT_TRUE(AdvanceUntil([&] { return gm->IsIdle(); }, 10));
      gm->DoSpin();
      ASSERT_TRUE(gm->IsSpining);
      for (int i = 0; i < 2400 && !gm->IsIdle(); ++i) {
        Advance(0.05);
        AnswerTopDialog(false);
        if (bonus->IsPlaying() && bonus->node()->activeInHierarchy() && bonus->mRemindCount > 0)
          for (int k = 0; k < 12; ++k)
            if (auto* item = Egg(k)->GetComponent<BonusItem>(); item->CanClick) {
              Tap(item->node());
              break;
            }
      }
      ASSERT_TRUE(gm->IsIdle());
      onBoard(gm->Logic()->generator.board());
    }
  }
  std::vector<float> Bets() {
    return ConfigMgrForGameLoaderExtent::GetConstFloatList(*core::ServiceSlot<ConfigMgr>::ptr, ConstSettings::bet_list);
  }
  // default_val of a weight record as [lo, hi].
  static std::pair<int, int> Range(const std::string& weightId) {
    const auto& w = ConfigMgr::GetConfig_S<KeyedTable<WeightConfig>>("weight")->Get(weightId);
    auto comma = w.default_val.find(',');
    int lo = std::stoi(w.default_val.substr(0, comma));
    int hi = comma == std::string::npos ? lo : std::stoi(w.default_val.substr(comma + 1));
    return {lo, hi};
  }
};

// The gold egg of the shipped tables pays its range times the multiplier
// of its rate at the bet in force (one band per bet of the ladder), and a
// higher bet never pays less per bet than the lowest.
TEST_F(PrizeBalance, GoldEggsPayTheirRangeTimesTheBet) {
  const std::vector<float> bets = Bets();
  const std::string rewardWeight = "w_coin_gold";
  auto [lo, hi] = Range(rewardWeight);
  const auto& conf = ConfigMgr::GetConfig_S<KeyedTable<WeightConfig>>("weight")->Get(rewardWeight);
  ASSERT_EQ(conf.rate_type, ItemType::Bet);
  for (int index : {0, 3, static_cast<int>(bets.size()) - 1}) {
    Boot({{"LastBet", index}, {"item:1", 1e9}, {"IsFirstEnterGame", 0}, {"isAudit", 1}}, 777 + static_cast<uint64_t>(index));
    EXPECT_EQ(Bag().getItemAmount(ItemType::Bet), bets[static_cast<size_t>(index)]);
    const double scale = Bag().calcRate(bets[static_cast<size_t>(index)], conf.rate);
    EXPECT_GE(scale, bets[static_cast<size_t>(index)] / bets.front() - 1e-9) << "bet index " << index;
    int seen = 0;
    Spin(25, [&](const SlotBoard& board) {
      for (const SymbolInfo& c : board.cells()) {
        if (c.type != Symbol::Egg || !c.carring || c.carring->carring_type != CarringInfo::Gold) continue;
        ++seen;
        EXPECT_GE(c.carring->amount, lo * scale - 0.5) << "bet index " << index;
        EXPECT_LE(c.carring->amount, hi * scale + 0.5) << "bet index " << index;
      }
    });
    EXPECT_GT(seen, 0) << "no gold egg landed at bet index " << index;
  }
}

// Just below the top cash-out price every cash prize is attenuated to a
// fraction of a cent, yet every cash egg shows (and carries) at least $0.01.
TEST_F(PrizeBalance, CashEggsNearTheTopShowAtLeastOneCent) {
  Boot({{"item:1", 1e8}, {"item:2", 9995.0}, {"IsFirstEnterGame", 0}, {"isAudit", 1}}, 4321);
  int cash = 0;
  Spin(40, [&](const SlotBoard& board) {
    for (const SymbolInfo& c : board.cells()) {
      if (c.type != Symbol::Egg || !c.carring || c.carring->carring_type != CarringInfo::Money) continue;
      ++cash;
      EXPECT_GE(c.carring->amount, 0.01f);
      EXPECT_FLOAT_EQ(std::round(c.carring->amount * 100.f) / 100.f, c.carring->amount) << "whole cents";
    }
  });
  // The coin displays of the reels' eggs show what they carry.
  std::vector<TrainCoinModule*> coins;
  w->sceneRoot()->GetComponentsInChildren<TrainCoinModule>(coins);
  for (TrainCoinModule* coin : coins) {
    if (!coin->moneyText || !coin->moneyText->node()->activeInHierarchy()) continue;
    EXPECT_NE(coin->moneyText->text(), "$0.00");
  }
  EXPECT_GT(cash, 0) << "no cash egg landed";
}

// A Grand won in the bonus game pays less the more money the player holds:
// the jackpot value follows the money attenuation of "jackpot_weight_id".
TEST_F(PrizeBalance, JackpotsShrinkWithTheMoneyBalance) {
  const auto* id = ConfigMgr::GetConfig_S<ConstValueTable>("const_value")->Find("jackpot_weight_id");
  ASSERT_NE(id, nullptr) << "the shipped tables attenuate jackpots";
  auto grandWon = [&](double money) {
    Boot({{"item:1", 1e8}, {"item:2", money}, {"IsFirstEnterGame", 0}, {"isAudit", 1}}, 99);
    bonus->CalcCarringFunc = [] { return CarringInfo{CarringInfo::Grand, 1}; };
    LandTwoLines({CarringInfo::Gold, 100});
    const double before = Bag().GetMoney();
    RunBingo();
    PlayToEnd();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(hitBonus);
    return Bag().GetMoney() - before;
  };
  const double fresh = grandWon(0);
  const double rich = grandWon(9000);
  EXPECT_GT(fresh, 0);
  EXPECT_GT(rich, 0);
  EXPECT_LT(rich, fresh * 0.5) << "a Grand at $9,000 pays far less than one at $0";
  // Every pick a Grand, each a value in whole cents.
  EXPECT_NEAR(std::round(rich * 100) / 100, rich, 1e-4);
}

}  // namespace
