// Speed of the per-frame core paths: event publication, the timer registry
// pass and the tween update. Each also reports heap allocations per
// iteration (all three are expected to allocate nothing).
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "core/event_mgr.h"
#include "core/fbehaviour.h"
#include "core/services.h"
#include "core/timer_manager.h"
#include "engine/log.h"
#include "engine/tween.h"
#include "engine/world.h"

namespace {
std::atomic<long> gAllocs{0};
}  // namespace

// Replaced global allocation functions that count calls; free() matches the
// malloc() below, which the compiler cannot see through.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  gAllocs.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {
struct Listener : FBehaviour {};

void ReportAllocs(benchmark::State& state, long before) {
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(gAllocs.load() - before), benchmark::Counter::kAvgIterations);
}

void BM_PushEventTo8Listeners(benchmark::State& state) {
  engine::Log::SetLevel(engine::LogLevel::Warn);
  engine::World world;
  world.RegisterScene("Bench", [](engine::World& w, engine::Node* root) { core::AddCoreServices(w, root); });
  world.LoadSceneNow("Bench");
  int calls = 0;
  for (int i = 0; i < 8; ++i) {
    auto* l = world.CreateNode(fmt::format("l{}", i))->AddComponent<Listener>();
    l->onEv("EV_GOLD_CHANGE", [&calls](const std::any&) { ++calls; });
  }
  EventMgr* bus = EventMgr::ins();
  long before = gAllocs.load();
  for (auto _ : state) {
    bus->pushEvent("EV_GOLD_CHANGE");
    benchmark::DoNotOptimize(calls);
  }
  ReportAllocs(state, before);
}
BENCHMARK(BM_PushEventTo8Listeners);

// Worst case: every record is due every frame. No world is current, so each
// pass counts as a frame of its own.
void BM_TimerManagerDoUpdate1000(benchmark::State& state) {
  TimerManager& tm = TimerManager::Instance();
  tm.Clear();
  int calls = 0;
  for (int i = 0; i < 1000; ++i) tm.CallActionDelta([&calls] { ++calls; }, 0.f, 0, 0.f);
  tm.DoUpdate();
  long before = gAllocs.load();
  for (auto _ : state) {
    tm.DoUpdate();
    benchmark::DoNotOptimize(calls);
  }
  ReportAllocs(state, before);
  tm.Clear();
}
BENCHMARK(BM_TimerManagerDoUpdate1000)->Unit(benchmark::kMicrosecond);

// 1,000 running tweens of mixed kinds and easings on 1,000 nodes, one frame.
void BM_Tweens1000OneFrame(benchmark::State& state) {
  engine::World world;
  std::vector<engine::Node*> nodes;
  for (int i = 0; i < 1000; ++i) nodes.push_back(world.CreateNode(fmt::format("n{}", i)));
  auto& tw = world.tweens();
  const engine::Ease eases[] = {engine::Ease::Linear, engine::Ease::OutQuad, engine::Ease::InOutQuad,
                                engine::Ease::OutBack};
  for (int i = 0; i < 1000; ++i) {
    engine::Node* n = nodes[static_cast<size_t>(i)];
    engine::TweenHandle h;
    switch (i % 4) {
      case 0: h = tw.Move(n, {100, 200}, 1.f); break;
      case 1: h = tw.Scale(n, 2.f, 0.7f); break;
      case 2: h = tw.Fade(n, 0.f, 0.9f); break;
      default: h = tw.Rotate(n, 180.f, 1.3f); break;
    }
    h.SetEase(eases[i % 4]).SetLoops(-1, engine::LoopType::Yoyo).OnUpdate([] {});
  }
  tw.Update(1.f / 60);
  long before = gAllocs.load();
  for (auto _ : state) tw.Update(1.f / 60);
  ReportAllocs(state, before);
  state.counters["active"] = static_cast<double>(tw.ActiveCount());
}
BENCHMARK(BM_Tweens1000OneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
