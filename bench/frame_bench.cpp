// The cost of the frame loop itself on a tree shaped like the main screen:
// many components, few of them with per-frame work, most of the ones with
// work under closed (inactive) dialogs. A frame costs what the components
// with work cost; opening and closing a dialog costs the upkeep of the
// frame's lists.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/world.h"

namespace {

struct Ticking : engine::Component {
  float t = 0;
  void Update(float dt) override { t += dt; }
};
struct Stepping : engine::Component {
  float t = 0;
  void FixedUpdate(float dt) override { t += dt; }
};
struct Plain : engine::Component {};

// 1,660 components on 400 nodes: 40 updating and 20 stepping on the open
// screen, 8 dialogs of 150 components (50 updating, 10 stepping) closed.
struct Screen {
  engine::World world;
  std::vector<engine::Node*> dialogs;
  Screen() {
    world.SetCheckFrameLists(false);
    engine::Node* canvas = world.CreateNode("Canvas");
    for (int i = 0; i < 200; ++i) {
      engine::Node* n = world.CreateNode("n", canvas);
      n->AddComponent<Plain>();
      n->AddComponent<Plain>();
      if (i % 5 == 0) n->AddComponent<Ticking>();
      if (i % 10 == 0) n->AddComponent<Stepping>();
    }
    for (int d = 0; d < 8; ++d) {
      engine::Node* dialog = world.CreateNode("Dialog", canvas);
      for (int i = 0; i < 25; ++i) {
        engine::Node* n = world.CreateNode("part", dialog);
        for (int k = 0; k < 6; ++k) {
          if (k < 2)
            n->AddComponent<Ticking>();
          else if (k == 2 && i % 5 < 2)
            n->AddComponent<Stepping>();
          else
            n->AddComponent<Plain>();
        }
      }
      dialog->SetActive(false);
      dialogs.push_back(dialog);
    }
    world.Step(1.f / 60.f);  // every Start
  }
};

// One frame of 1/60 s (about one fixed step) and one of 0.25 s (twelve).
void BM_FrameLoopMostlyIdleTree(benchmark::State& state) {
  Screen s;
  const float dt = state.range(0) == 0 ? 1.f / 60.f : 0.25f;
  for (auto _ : state) s.world.Step(dt);
  state.counters["components"] = static_cast<double>(s.world.componentCount());
  state.counters["updating"] = static_cast<double>(s.world.updateListSize());
  state.counters["stepping"] = static_cast<double>(s.world.fixedListSize());
}
BENCHMARK(BM_FrameLoopMostlyIdleTree)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

// A dialog of 150 components opened and closed again (the lists' upkeep).
void BM_FrameListsDialogOpenClose(benchmark::State& state) {
  Screen s;
  engine::Node* d = s.dialogs[3];
  for (auto _ : state) {
    d->SetActive(true);
    d->SetActive(false);
  }
}
BENCHMARK(BM_FrameListsDialogOpenClose)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
