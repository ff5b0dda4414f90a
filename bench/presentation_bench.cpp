// One headless frame of the main screen while the 24 outer cell strips roll
// and 200 tweens run (target: <= 100 us median).
#include <benchmark/benchmark.h>

#include "core/services.h"
#include "core/utils.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "screens/reel_demo_driver.h"
#include "screens/scenes.h"
#include "slot/main_reel.h"
#include "slot/result_generator.h"
#include "slot/symbol.h"

namespace {

void BM_MainScreenFrame(benchmark::State& state) {
  engine::Log::SetLevel(engine::LogLevel::Error);
  Utils::SetSeed(7);
  engine::World world;
  world.RegisterScene("MainGame", [](engine::World& w, engine::Node* root) {
    core::AddCoreServices(w, root);
    screens::BuildMainGame(w, root);
  });
  world.LoadSceneNow("MainGame");
  world.Step(1.f / 60.f);
  auto* demo = world.FindNode("Canvas")->GetComponent<ReelDemoDriver>();
  if (!demo || !demo->Generator()) {
    state.SkipWithError("the main screen could not generate a board");
    return;
  }
  // 24 strips rolling for as long as the benchmark runs.
  ResultGenerator* gen = demo->Generator();
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 5; ++y) {
      if (x == 2 && y == 2) continue;
      demo->reels[x][y]->DoCellRoll(
          0,
          [gen](int, int, Symbol* s) {
            s->SetTransitionData(gen->CalcResultSymbolDuringRolling(PlayingModelType::Base).type, 1);
          },
          nullptr, 1500, 1 << 28);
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
