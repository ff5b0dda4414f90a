// One headless frame of the main screen while the 24 outer cell strips roll
// and 200 tweens run (target: <= 100 us median).
#include <benchmark/benchmark.h>

#include "engine/tween.h"
#include "engine/world.h"
#include "rolling_screen.h"

namespace {

void BM_MainScreenFrame(benchmark::State& state) {
  engine::World world;
  if (!BuildRollingScreen(world)) {
    state.SkipWithError("the main screen could not generate a board");
    return;
  }
  // 200 endless tweens.
  engine::Node* holder = world.CreateNode("TweenHolder");
  for (int i = 0; i < 200; ++i) {
    engine::Node* n = world.CreateNode("T", holder);
    world.tweens().Scale(n, 1.2f, 0.5f + 0.01f * static_cast<float>(i)).SetLoops(-1, engine::LoopType::Yoyo);
  }
  world.Advance(0.5);
  for (auto _ : state) world.Step(1.f / 60.f);
  state.counters["tweens"] = static_cast<double>(world.tweens().ActiveCount());
}
BENCHMARK(BM_MainScreenFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
