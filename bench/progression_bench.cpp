// The experience step of a paid spin with a level-up and its banner, on the
// shipped level tables (logic only: no rendering).
#include <benchmark/benchmark.h>

#include "celebration/level_drop_down.h"
#include "core/save_system.h"
#include "core/services.h"
#include "core/utils.h"
#include "economy/item_presenter.h"
#include "economy/save_keys.h"
#include "engine/log.h"
#include "engine/world.h"
#include "features/level_module.h"
#include "features/save_keys.h"
#include "platform/test_presenter.h"

namespace {

void BM_AddExpWithLevelUp(benchmark::State& state) {
  Utils::SetSeed(7);
  engine::Log::SetLevel(engine::LogLevel::Warn);
  engine::World world;
  world.RegisterScene("Bench", [](engine::World& w, engine::Node* root) {
    core::AddCoreServices(w, root);
    w.CreateNode("Bag", root)->AddComponent<ItemPresenter>();
    w.CreateNode("Test", root)->AddComponent<TestPresenter>();
    w.CreateNode("Banner", root)->AddComponent<LevelDropDown>();
    w.CreateNode("Levels", root)->AddComponent<LevelModule>();
  });
  world.LoadSceneNow("Bench");
  world.Step(1.f / 60);
  LevelModule* levels = LevelModule::instance();
  SaveSystem* save = FBehaviour::Save();
  const float nearNeed = levels->NeedOf(3) - 1;
  int n = 0;
  for (auto _ : state) {
    // Every iteration is a level-up from just below the requirement (the two
    // saves that set it up are a small part of the figure).
    save->Save(SaveKeys::Level, 3);
    save->Save(SaveKeys::experience, nearNeed);
    levels->AddExp();
    // A frame now and then sweeps the tweens the banners replaced.
    if ((++n & 15) == 0) world.Step(1.f / 60);
  }
}
BENCHMARK(BM_AddExpWithLevelUp);

}  // namespace
