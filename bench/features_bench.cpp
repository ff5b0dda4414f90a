// Per-spin paths of the board features and the reward engine on the shipped
// tables: an egg prize, the billboard's egg placement and line check, and a
// reward draw with amounts.
#include <benchmark/benchmark.h>

#include "core/save_system.h"
#include "core/services.h"
#include "core/utils.h"
#include "economy/const_lookup.h"
#include "economy/item_presenter.h"
#include "engine/world.h"
#include "features/bingo_billboard_logic.h"
#include "features/train_carring.h"

namespace {

// Each benchmark builds its own instance before its timed loop, so setup is not measured and the
// random sequence starts from the same seed.
struct FeatureWorld {
  engine::World world;
  BingoBillboardLogic board;
  CarringCalculator carring;
  FeatureWorld() {
    Utils::SetSeed(99);
    world.RegisterScene("Bench", [](engine::World& w, engine::Node* root) {
      core::AddCoreServices(w, root);
      w.CreateNode("Bag", root)->AddComponent<ItemPresenter>();
    });
    world.LoadSceneNow("Bench");
    board.Init();
  }
};

void BM_CalcCarring(benchmark::State& state) {
  FeatureWorld w;
  for (auto _ : state) benchmark::DoNotOptimize(w.carring.CalcCarring(PlayingModelType::Base, false));
}
BENCHMARK(BM_CalcCarring);

// The board carries over between iterations, so the timings mix emptier and fuller boards.
void BM_CalcAvaiblePosAndCheck(benchmark::State& state) {
  FeatureWorld w;
  int n = 0;
  for (auto _ : state) {
    w.board.CalcAvaiblePos(2);
    for (BoardPos p : w.board.GetAvaiblePos()) w.board.AddCarring(p.x, p.y, CarringInfo{CarringInfo::Gold, 10});
    // The || skips ++n when there is a bingo, so n counts only passes without one. Five such
    // passes, a bingo, then three more bring n to 8 and clear the board again.
    if (w.board.CheckBingo().HasBingo() || ++n % 8 == 0) w.board.ClearAfterBingo();
  }
}
BENCHMARK(BM_CalcAvaiblePosAndCheck);

void BM_RewardWithAmount(benchmark::State& state) {
  FeatureWorld w;
  // Looked up once, outside the timed loop, and only after w exists, because its scene creates the
  // ItemPresenter.
  const std::string id = ConstLookup::Str("gift_reward_id");
  ItemPresenter* bag = core::ServiceSlot<ItemPresenter>::ptr;
  for (auto _ : state) benchmark::DoNotOptimize(bag->calcRewardItemWithAmount(id));
}
BENCHMARK(BM_RewardWithAmount);

}  // namespace
