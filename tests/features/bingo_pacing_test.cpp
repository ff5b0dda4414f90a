// The shipped bingo tables keep their promise: with one or two eggs on most
// spins a bingo comes every few spins, and a share of them (lines through
// the centre) opens the bonus game.
#include <gtest/gtest.h>

#include <thread>

#include "core/save_system.h"
#include "core/services.h"
#include "engine/world.h"
#include "economy/item_presenter.h"
#include "features/bingo_billboard_logic.h"
#include "features/train_carring.h"
#include "support/world_fixture.h"

namespace {

using ShippedBingoTables = WorldTest;

// Plays 6000 spins with the real tables and checks averages within wide bounds, so a changed table
// can fail here although the logic is unchanged.
TEST_F(ShippedBingoTables, BingoEveryFewSpinsAndBonusInAShare) {
  Make("Bag")->AddComponent<ItemPresenter>();
  SaveSystem& save = *SaveSystem::instance();
  BingoBillboardLogic board;
  board.Init();
  CarringCalculator carring;

  const int kSpins = 6000;
  int bingos = 0, bonus = 0;
  for (int spin = 0; spin < kSpins; ++spin) {
    // Restarts at spins 0, 1500, 3000 and 4500 with seeds 1000, 2500, 4000 and 5500, which keeps
    // the run repeatable. TotalSpinNum starts again at 0 too, as line weights may depend on it.
    if (spin % 1500 == 0) {  // a few players from scratch
      Utils::SetSeed(1000 + spin);
      board.ClearAfterBingo();
      board.SetCurSpinStep(0);
    }
    save.Save("TotalSpinNum", spin % 1500);
    int eggs = Utils::RandomRange(0, 2);
    board.CalcAvaiblePos(eggs);
    std::vector<BoardPos> land;
    // Forced cells land on top of the ordinary ones, but not on a spin that brought no egg.
    if (eggs > 0 && board.GetFillPos()) {
      for (BoardPos p : *board.GetFillPos())
        if (!p.IsCentre()) land.push_back(p);
    }
    const auto& avail = board.GetAvaiblePos();
    for (size_t i = 0; i < avail.size() && static_cast<int>(i) < eggs; ++i) land.push_back(avail[i]);
    for (BoardPos p : land) board.InsertData(p.x, p.y, carring.CalcCarring(PlayingModelType::Base, false));
    const BingoCheckResult& check = board.CheckBingo();
    if (check.HasBingo()) {
      ++bingos;
      bonus += check.isHitBingoAndBonus;
      // A bingo may pay nothing only if it opens the bonus.
      EXPECT_FALSE(board.CalcPayout(check.hitLines).IsEmpty() && !check.isHitBingoAndBonus);
      board.ClearAfterBingo();
    }
  }
  // Stops before the divisions below if there was no bingo.
  ASSERT_GT(bingos, 0);
  double spinsPerBingo = static_cast<double>(kSpins) / bingos;
  double bonusShare = static_cast<double>(bonus) / bingos;
  // Over 6000 spins the bounds of 3 and 12 mean between 500 and 2000 bingos.
  EXPECT_GE(spinsPerBingo, 3.0);
  EXPECT_LE(spinsPerBingo, 12.0);
  EXPECT_GE(bonusShare, 0.25);
  EXPECT_LE(bonusShare, 0.5);
  RecordProperty("spins_per_bingo", std::to_string(spinsPerBingo));
  RecordProperty("bonus_share", std::to_string(bonusShare));
  std::printf("spins per bingo %.2f, bonus share %.2f\n", spinsPerBingo, bonusShare);
}

}  // namespace

namespace {

// Each simulator thread runs a world of its own; the features keep no state
// outside their world.
TEST(FeaturesPerThread, WorldsInParallelThreadsStayIndependent) {
  // Captures nothing, so what a run shares with others could come only from global state in the
  // engine or the features.
  auto play = [](uint64_t seed, int* bingos) {
    Utils::SetSeed(seed);
    engine::World world;
    world.RegisterScene("T", [](engine::World& w, engine::Node* root) {
      core::AddCoreServices(w, root);
      w.CreateNode("Bag", root)->AddComponent<ItemPresenter>();
    });
    world.LoadSceneNow("T");
    // Declared after the world, so the board is destroyed before it.
    BingoBillboardLogic board;
    board.Init();
    CarringCalculator carring;
    for (int spin = 0; spin < 400; ++spin) {
      board.CalcAvaiblePos(2);
      if (board.GetFillPos())
        for (BoardPos p : *board.GetFillPos())
          if (!p.IsCentre()) board.InsertData(p.x, p.y, carring.CalcCarring(PlayingModelType::Base, false));
      for (BoardPos p : board.GetAvaiblePos()) board.InsertData(p.x, p.y, carring.CalcCarring(PlayingModelType::Base, false));
      if (board.CheckBingo().HasBingo()) {
        ++*bingos;
        // Pays from the check made in the condition above, and has to do so before the board is
        // cleared.
        BingoPayoutRules::Credit(BingoPayoutRules::BuildRewardList(board.CalcPayout(board.LastCheck().hitLines),
                                                                   *core::ServiceSlot<ItemPresenter>::ptr),
                                 *core::ServiceSlot<ItemPresenter>::ptr);
        board.ClearAfterBingo();
      }
    }
  };
  int a = 0, b = 0, c = 0;
  std::thread t1(play, 5, &a), t2(play, 5, &b);
  t1.join();
  t2.join();
  // Repeats the play with no other thread running, which would expose two parallel runs that
  // disturbed each other in the same way.
  play(5, &c);
  // Without a bingo the equalities below would hold trivially as 0 == 0.
  EXPECT_GT(a, 0);
  EXPECT_EQ(a, b);  // same seed, same play, whatever the other thread did
  EXPECT_EQ(a, c);
}

}  // namespace
