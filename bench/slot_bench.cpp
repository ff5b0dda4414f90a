// Board generation and payline evaluation on the shipped tables.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "core/save_system.h"
#include "core/services.h"
#include "core/utils.h"
#include "economy/item_presenter.h"
#include "engine/world.h"
#include "features/bingo_billboard_logic.h"
#include "features/train_carring.h"
#include "platform/test_presenter.h"
#include "slot/billboard_features.h"
#include "slot/payline_evaluator.h"
#include "slot/result_generator.h"
#include "slot/slot_tables.h"

namespace {

// A headless world with the services generation reads, as the simulator
// builds it.
struct SlotWorld {
  engine::World world;
  std::unique_ptr<SlotTables> tables;
  BingoBillboardLogic billboard;
  CarringCalculator carring;
  std::unique_ptr<BillboardFeatures> features;
  std::unique_ptr<ResultGenerator> generator;
  std::unique_ptr<PaylineEvaluator> evaluator;

  explicit SlotWorld(bool withFeatures) {
    Utils::SetSeed(2024);
    world.RegisterScene("Bench", [](engine::World& w, engine::Node* root) {
      core::AddCoreServices(w, root);
      engine::Node* game = w.CreateNode("Game", root);
      game->AddComponent<TestPresenter>();
      game->AddComponent<ItemPresenter>();
    });
    world.LoadSceneNow("Bench");
    core::ServiceSlot<SaveSystem>::ptr->Save(SaveKeys::isAudit, 1);
    core::ServiceSlot<SaveSystem>::ptr->Save(SaveKeys::TotalSpinNum, 500);
    tables = std::make_unique<SlotTables>(*core::ServiceSlot<ConfigMgr>::ptr);
    billboard.Init();
    features = std::make_unique<BillboardFeatures>(billboard, carring);
    generator = std::make_unique<ResultGenerator>(*tables, withFeatures ? features.get() : nullptr);
    evaluator = std::make_unique<PaylineEvaluator>(*tables);
  }
};

// Lands the board's eggs on the billboard and clears it after a bingo, as
// settlement does between two generations.
void Settle(SlotWorld& w) {
  for (const SymbolInfo& c : w.generator->board().cells())
    if (c.type == Symbol::Egg && c.carring) w.billboard.InsertData(c.x, c.y, *c.carring);
  if (w.billboard.CheckBingo().HasBingo()) w.billboard.ClearAfterBingo();
}

// The whole generation as a spin runs it: billboard egg placement and egg
// prizes included. Settlement between generations runs untimed; the time is
// taken by hand around the generation, since a timer pause and resume costs
// about as much as a third of a generation on some machines.
void BM_CalcResult(benchmark::State& state) {
  SlotWorld w(true);
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    w.generator->CalcResult();
    benchmark::DoNotOptimize(w.generator->board());
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    Settle(w);
  }
}
BENCHMARK(BM_CalcResult)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true);

// The same with the settlement timed too: the work of one spin but the
// payline evaluation.
void BM_CalcResultAndSettle(benchmark::State& state) {
  SlotWorld w(true);
  for (auto _ : state) {
    w.generator->CalcResult();
    benchmark::DoNotOptimize(w.generator->board());
    Settle(w);
  }
}
BENCHMARK(BM_CalcResultAndSettle)->Repetitions(5)->ReportAggregatesOnly(true);

// Generation alone, without the billboard and the prize draw.
void BM_CalcResultNoFeatures(benchmark::State& state) {
  SlotWorld w(false);
  for (auto _ : state) {
    w.generator->CalcResult();
    benchmark::DoNotOptimize(w.generator->board());
  }
}
BENCHMARK(BM_CalcResultNoFeatures)->Repetitions(5)->ReportAggregatesOnly(true);

// Evaluation of all 45 patterns on a rotating set of generated boards.
void BM_PaylineEvaluation45(benchmark::State& state) {
  SlotWorld w(true);
  std::vector<SlotBoard> boards;
  for (int i = 0; i < 256; ++i) {
    w.generator->CalcResult();
    boards.push_back(w.generator->board());
    Settle(w);
  }
  size_t i = 0;
  for (auto _ : state) {
    const auto& paying = w.evaluator->CalcPaylineResult(boards[i++ & 255]);
    benchmark::DoNotOptimize(paying.data());
  }
  state.counters["lines"] = static_cast<double>(w.tables->Lines().size());
}
BENCHMARK(BM_PaylineEvaluation45)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

namespace {

// The two feature calls a generation makes, measured apart: one egg prize,
// and the billboard's per-spin egg placement for two eggs.
void BM_FeatureCalcCarring(benchmark::State& state) {
  SlotWorld w(true);
  for (auto _ : state) benchmark::DoNotOptimize(w.carring.CalcCarring(PlayingModelType::Base));
}
BENCHMARK(BM_FeatureCalcCarring)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_FeatureCalcAvaiblePos(benchmark::State& state) {
  SlotWorld w(true);
  int n = 0;
  for (auto _ : state) {
    w.billboard.CalcAvaiblePos(2);
    benchmark::DoNotOptimize(w.billboard.GetAvaiblePos().data());
    if (++n % 64 == 0) {
      state.PauseTiming();
      w.billboard.ClearAfterBingo();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_FeatureCalcAvaiblePos)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
