// Board generation and payline evaluation on the shipped tables.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <memory>
#include <vector>

#include "core/save_system.h"
#include "core/utils.h"
#include "economy/save_keys.h"
#include "engine/world.h"
#include "platform/save_keys.h"
#include "reference_generator.h"
#include "slot/slot_logic.h"
#include "economy/item_presenter.h"

namespace {

// A headless world with the services generation reads, as the simulator
// builds it.
struct SlotWorld {
  engine::World world;
  std::unique_ptr<SlotLogic> logic;

  // `batch`: as the simulator plays (the spin count passed in, the audit
  // status fixed, nothing saved per spin); otherwise as the game plays
  // (every change saved at once).
  explicit SlotWorld(bool withFeatures, bool batch = true) : batch(batch) {
    Utils::SetSeed(2024);
    world.RegisterScene("Bench", [](engine::World& w, engine::Node* root) { AddSlotLogicServices(w, root); });
    world.LoadSceneNow("Bench");
    core::ServiceSlot<SaveSystem>::ptr->Save(SaveKeys::isAudit, 1);
    core::ServiceSlot<SaveSystem>::ptr->Save(SaveKeys::TotalSpinNum, 500);
    ItemPresenter* bag = core::ServiceSlot<ItemPresenter>::ptr;
    bag->InstallDefaultVirtualItemHook();
    logic = std::make_unique<SlotLogic>(*core::ServiceSlot<ConfigMgr>::ptr, withFeatures);
    if (batch) {
      logic->billboard.SetSaveEachChange(false);
      logic->features.FixAuditStatus(false);
      bag->SetSaveEachChange(false);
      bag->SetSpinCountSource(&spins);
      bet = bag->getItemAmount(ItemType::Bet);
      bag->SetBetSource(&bet);
    }
  }
  void Generate() {
    if (batch)
      logic->generator.CalcResult(spins);
    else
      logic->generator.CalcResult();
  }
  bool batch;
  int spins = 500;
  double bet = 0;
};

// Lands the board's eggs on the billboard and clears it after a bingo, as
// settlement does between two generations.
void Settle(SlotWorld& w) {
  for (const SymbolInfo& c : w.logic->generator.board().cells())
    if (c.type == Symbol::Egg && c.carring) w.logic->billboard.InsertData(c.x, c.y, *c.carring);
  if (w.logic->billboard.CheckBingo().HasBingo()) w.logic->billboard.ClearAfterBingo();
}

// The whole generation as a spin runs it: billboard egg placement and egg
// prizes included. Settlement between generations runs untimed; the time is
// taken by hand around the generation, since a timer pause and resume costs
// about as much as a third of a generation on some machines.
void TimeGenerations(benchmark::State& state, SlotWorld& w) {
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    w.Generate();
    benchmark::DoNotOptimize(w.logic->generator.board());
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    Settle(w);
  }
}

void BM_CalcResult(benchmark::State& state) {
  SlotWorld w(true);
  TimeGenerations(state, w);
}
BENCHMARK(BM_CalcResult)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true);

// The same as the game plays it: the spin count read from the store and
// the billboard's spin steps saved at every generation.
void BM_CalcResultSavingEachChange(benchmark::State& state) {
  SlotWorld w(true, false);
  TimeGenerations(state, w);
}
BENCHMARK(BM_CalcResultSavingEachChange)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true);

// The same with the settlement timed too: the work of one spin but the
// payline evaluation.
void BM_CalcResultAndSettle(benchmark::State& state) {
  SlotWorld w(true);
  for (auto _ : state) {
    w.Generate();
    benchmark::DoNotOptimize(w.logic->generator.board());
    Settle(w);
  }
}
BENCHMARK(BM_CalcResultAndSettle)->Repetitions(5)->ReportAggregatesOnly(true);

// Generation alone, without the billboard and the prize draw.
void BM_CalcResultNoFeatures(benchmark::State& state) {
  SlotWorld w(false);
  for (auto _ : state) {
    w.Generate();
    benchmark::DoNotOptimize(w.logic->generator.board());
  }
}
BENCHMARK(BM_CalcResultNoFeatures)->Repetitions(5)->ReportAggregatesOnly(true);

// The straightforward reference generator of the tests on the same tables,
// for the old-versus-new ratio.
void BM_ReferenceCalcResultNoFeatures(benchmark::State& state) {
  SlotWorld w(false);
  ReferenceGenerator ref(w.logic->tables);
  for (auto _ : state) {
    ref.CalcResult();
    benchmark::DoNotOptimize(ref.board());
  }
}
BENCHMARK(BM_ReferenceCalcResultNoFeatures)->Repetitions(5)->ReportAggregatesOnly(true);

// Old and new side by side in one run: each iteration times 1000 boards of
// the reference generator and 1000 of the game's, interleaved, and reports
// both per board and their ratio.
void BM_GenerationOldVsNew(benchmark::State& state) {
  SlotWorld w(false);
  ReferenceGenerator ref(w.logic->tables);
  double oldNs = 0, newNs = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 1000; ++i) {
      ref.CalcResult();
      benchmark::DoNotOptimize(ref.board());
    }
    auto t1 = std::chrono::steady_clock::now();
    for (int i = 0; i < 1000; ++i) {
      w.Generate();
      benchmark::DoNotOptimize(w.logic->generator.board());
    }
    auto t2 = std::chrono::steady_clock::now();
    oldNs += std::chrono::duration<double, std::nano>(t1 - t0).count() / 1000;
    newNs += std::chrono::duration<double, std::nano>(t2 - t1).count() / 1000;
  }
  double n = static_cast<double>(state.iterations());
  state.counters["old_ns"] = oldNs / n;
  state.counters["new_ns"] = newNs / n;
  state.counters["speedup"] = newNs > 0 ? oldNs / newNs : 0;
}
BENCHMARK(BM_GenerationOldVsNew)->Iterations(200);

// Evaluation of all 45 patterns on a rotating set of generated boards.
void BM_PaylineEvaluation45(benchmark::State& state) {
  SlotWorld w(true);
  std::vector<SlotBoard> boards;
  for (int i = 0; i < 256; ++i) {
    w.Generate();
    boards.push_back(w.logic->generator.board());
    Settle(w);
  }
  size_t i = 0;
  for (auto _ : state) {
    const auto& paying = w.logic->evaluator.CalcPaylineResult(boards[i++ & 255]);
    benchmark::DoNotOptimize(paying.data());
  }
  state.counters["lines"] = static_cast<double>(w.logic->tables.Lines().size());
}
BENCHMARK(BM_PaylineEvaluation45)->Repetitions(5)->ReportAggregatesOnly(true);

// The step-by-step evaluation (the former one) on the same boards.
void BM_PaylineEvaluation45StepByStep(benchmark::State& state) {
  SlotWorld w(true);
  std::vector<SlotBoard> boards;
  for (int i = 0; i < 256; ++i) {
    w.Generate();
    boards.push_back(w.logic->generator.board());
    Settle(w);
  }
  size_t i = 0;
  for (auto _ : state) {
    const auto& paying = w.logic->evaluator.CalcPaylineResultStepByStep(boards[i++ & 255]);
    benchmark::DoNotOptimize(paying.data());
  }
}
BENCHMARK(BM_PaylineEvaluation45StepByStep)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

namespace {

// The two feature calls a generation makes, measured apart: one egg prize,
// and the billboard's per-spin egg placement for two eggs.
void BM_FeatureCalcCarring(benchmark::State& state) {
  SlotWorld w(true);
  for (auto _ : state) benchmark::DoNotOptimize(w.logic->carring.CalcCarring(PlayingModelType::Base));
}
BENCHMARK(BM_FeatureCalcCarring)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_FeatureCalcAvaiblePos(benchmark::State& state) {
  SlotWorld w(true);
  int n = 0;
  for (auto _ : state) {
    w.logic->billboard.CalcAvaiblePos(2);
    benchmark::DoNotOptimize(w.logic->billboard.GetAvaiblePos().data());
    if (++n % 64 == 0) {
      state.PauseTiming();
      w.logic->billboard.ClearAfterBingo();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_FeatureCalcAvaiblePos)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

namespace {

// One bounded draw from the game's generator (Lemire's method), against the
// standard library's distribution on the old generator.
void BM_BoundedDraw(benchmark::State& state) {
  Utils::Xoshiro256ss rng(7);
  uint32_t n = 20;
  for (auto _ : state) {
    uint32_t r = rng.Bounded(n);
    benchmark::DoNotOptimize(r);
    n = 20 + (r & 7);
  }
}
BENCHMARK(BM_BoundedDraw)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BoundedDrawStdMt19937(benchmark::State& state) {
  std::mt19937_64 rng(7);
  int n = 20;
  for (auto _ : state) {
    int r = std::uniform_int_distribution<int>(0, n - 1)(rng);
    benchmark::DoNotOptimize(r);
    n = 20 + (r & 7);
  }
}
BENCHMARK(BM_BoundedDrawStdMt19937)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
