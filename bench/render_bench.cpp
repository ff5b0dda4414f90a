// Drawing the main screen with the software renderer into a 540 x 960
// surface (the window's size) while the 24 outer strips roll: the cost of a
// frame when only the changed parts are redrawn, and of a whole redraw.
// Also the cost of one hit test (RaycastAll) on that screen.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "core/services.h"
#include "core/utils.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/sdl/host.h"
#include "engine/ui/event_system.h"
#include "engine/world.h"
#include "screens/reel_demo_driver.h"
#include "screens/scenes.h"
#include "slot/main_reel.h"
#include "slot/result_generator.h"
#include "slot/symbol.h"

namespace {

// The main screen with every outer strip rolling without end.
bool BuildRollingScreen(engine::World& world) {
  engine::Log::SetLevel(engine::LogLevel::Error);
  Utils::SetSeed(7);
  world.RegisterScene("MainGame", [](engine::World& w, engine::Node* root) {
    core::AddCoreServices(w, root);
    screens::BuildMainGame(w, root);
  });
  world.LoadSceneNow("MainGame");
  world.Step(1.f / 60.f);
  auto* demo = world.FindNode("Canvas")->GetComponent<ReelDemoDriver>();
  if (!demo || !demo->Generator()) return false;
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
  world.Advance(0.5);
  return true;
}

void RenderFrames(benchmark::State& state, bool whole) {
  if (whole)
    setenv("EGGLINE_FULL_REDRAW", "1", 1);
  else
    unsetenv("EGGLINE_FULL_REDRAW");
  engine::World world;
  if (!BuildRollingScreen(world)) {
    state.SkipWithError("the main screen could not generate a board");
    return;
  }
  std::string error;
  auto renderer = engine::sdl::MakeOffscreenRenderer(540, 960, &error);
  if (!renderer) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (int i = 0; i < 3; ++i) {  // warm the text and sprite caches
    world.Step(1.f / 60.f);
    renderer->RenderFrame(world);
  }
  for (auto _ : state) {
    world.Step(1.f / 60.f);
    renderer->RenderFrame(world);
  }
  unsetenv("EGGLINE_FULL_REDRAW");
}

void BM_SoftwareRenderChangedParts(benchmark::State& state) { RenderFrames(state, false); }
void BM_SoftwareRenderWholeFrame(benchmark::State& state) { RenderFrames(state, true); }
BENCHMARK(BM_SoftwareRenderChangedParts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SoftwareRenderWholeFrame)->Unit(benchmark::kMicrosecond);

void BM_RaycastAllMainScreen(benchmark::State& state) {
  engine::World world;
  if (!BuildRollingScreen(world)) {
    state.SkipWithError("the main screen could not generate a board");
    return;
  }
  auto& es = engine::EventSystem::Get(world);
  for (auto _ : state) benchmark::DoNotOptimize(es.RaycastAll({0, -200}));
}
BENCHMARK(BM_RaycastAllMainScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
