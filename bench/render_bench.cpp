// Drawing the main screen with the software renderer into a 540 x 960
// surface (the window's size) while the 24 outer strips roll: the cost of a
// frame when only the changed parts are redrawn, and of a whole redraw.
// Also the cost of one hit test (RaycastAll) on that screen.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/log.h"
#include "engine/render.h"
#include "engine/sdl/host.h"
#include "engine/ui/event_system.h"
#include "engine/world.h"
#include "rolling_screen.h"

namespace {

// The rolling main screen, half a second into the roll.
bool BuildRollingScreenStarted(engine::World& world) {
  if (!BuildRollingScreen(world)) return false;
  world.Advance(0.5);
  return true;
}

void RenderFrames(benchmark::State& state, bool whole) {
  if (whole)
    setenv("EGGLINE_FULL_REDRAW", "1", 1);
  else
    unsetenv("EGGLINE_FULL_REDRAW");
  engine::World world;
  if (!BuildRollingScreenStarted(world)) {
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
  if (!BuildRollingScreenStarted(world)) {
    state.SkipWithError("the main screen could not generate a board");
    return;
  }
  auto& es = engine::EventSystem::Get(world);
  for (auto _ : state) benchmark::DoNotOptimize(es.RaycastAll({0, -200}));
}
BENCHMARK(BM_RaycastAllMainScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
