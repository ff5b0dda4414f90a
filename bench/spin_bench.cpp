// The whole spin of the real game, headless: the spin button tapped through
// the driver, game time advanced in large steps until a dialog opens or the
// game is idle again, every dialog closed by the driver as soon as its
// button takes a tap (target: >= 300 spins per second of wall time). And one
// headless frame of the main screen during a spin with a win dialog open
// (target: <= 150 us median).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <typeinfo>
#include <nlohmann/json.hpp>

#include "core/utils.h"
#include "dialogs/f_dialog.h"
#include "dialogs/ui_dialog_win.h"
#include "dialogs/ui_presenter.h"
#include "economy/item_presenter.h"
#include "features/bonus_game_module.h"
#include "engine/clock.h"
#include "engine/driver.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "platform/platform_util.h"
#include "screens/platform_services.h"
#include "screens/scenes.h"
#include "screens/slot_screen.h"
#include "sdk/simulated_sdk.h"
#include "slot/game_module.h"
#include "slot/slot_logic.h"

namespace {
using Json = nlohmann::json;

struct Game {
  engine::World world;
  engine::Driver driver{world};
  std::shared_ptr<SimulatedSdk> sdk;
  std::string spin;

  Game() {
    engine::Log::SetLevel(engine::LogLevel::Error);
    Utils::SetSeed(99);
    world.SetClock(std::make_unique<engine::FakeClock>());
    auto prefs = std::make_unique<engine::MemoryPreferences>();
    // A returning player past the tutorial, whose compulsory steps would hold
    // the spin button.
    prefs->SetInt("GuideStep", 4);
    world.SetPrefs(std::move(prefs));
    screens::RegisterScenes(world);
    platform::RegisterPlatformScreens(world);
    sdk = std::make_shared<SimulatedSdk>(SdkConfig::FromText(R"({"ready_after":0.2,"preload":{"after":0.1}})"));
    sdk->Attach(world);
    PlatformUtil::SetInstance(std::make_unique<PlatformUtilDesktop>(sdk));
    platform::AddDriverCommands(driver);
    screens::AddSlotDriverCommands(driver);
    driver.AddCondition("tapped_closed", [this] { return !tapped || !tapped->node()->activeInHierarchy(); });
    world.LoadSceneNow("LoadingScene");
    for (int i = 0; i < 3000 && world.activeSceneName() != "MainGame"; ++i) world.Step(1.f / 60.f);
    world.Step(1.f / 60.f);  // the main scene starts
    spin = driver.Handle({{"cmd", "find"}, {"name", "btnSpin"}}).value("path", "");
  }
  ~Game() {
    sdk->Detach();
    PlatformUtil::SetInstance(nullptr);
  }

  // Taps the first button of the newest queued dialog that takes it.
  engine::Ref<FDialog> tapped;
  bool CloseDialog() {
    UIPresenter* ui = UIPresenter::instance();
    if (!ui) return false;
    auto open = ui->OpenDialogs();
    if (open.empty()) return false;
    FDialog* d = open.back().dialog;
    for (const char* name : {"Btn_Collect", "btnCollect", "Btn_Close", "Btn_ADWatch"}) {
      engine::Node* b = d->node()->Find(name);
      if (b && b->activeInHierarchy() && driver.Handle({{"cmd", "tap"}, {"path", b->Path()}}).value("ok", false)) {
        tapped = engine::Ref<FDialog>(d);
        return true;
      }
    }
    return false;
  }

  // In a bonus game: taps the first egg that can still be picked.
  bool PickBonusEgg() {
    BonusGameModule* bonus = BonusGameModule::Instance();
    if (!bonus || !bonus->IsPlaying() || bonus->mRemindCount <= 0 || !bonus->node()->activeInHierarchy())
      return false;
    for (BonusItem* egg : bonus->BonusList)
      if (egg && egg->CanClick) return driver.Handle({{"cmd", "tap"}, {"path", egg->node()->Path()}}).value("ok", false);
    return false;
  }

  // One whole spin from idle back to idle; false when it did not settle.
  bool Spin() {
    if (ItemPresenter* bag = ItemPresenter::instance(); bag && bag->GetGold() < 1e6) bag->SetGold(1e8);
    // A tap that does not reach the button would measure nothing.
    if (!driver.Handle({{"cmd", "tap"}, {"path", spin}}).value("ok", false)) return false;
    for (int i = 0; i < 400; ++i) {
      driver.Handle({{"cmd", "advance"}, {"seconds", 60}, {"until", "settled"}});
      GameModule* g = GameModule::instance();
      if (g && g->IsIdle()) return true;
      if (PickBonusEgg()) {
        driver.Handle({{"cmd", "advance"}, {"seconds", 0.1}});
        continue;
      }
      if (CloseDialog())
        // The dialog animates out; the chain goes on once it has closed.
        driver.Handle({{"cmd", "advance"}, {"seconds", 10}, {"until", "tapped_closed"}});
      else
        // Still popping in (no button takes a tap yet), or between dialogs.
        driver.Handle({{"cmd", "advance"}, {"seconds", 0.2}});
    }
    if (UIPresenter* ui = UIPresenter::instance())
      for (auto& e : ui->OpenDialogs()) engine::Log::Error("spin bench: stuck under {}", e.path);
    return false;
  }
};

void BM_WholeSpin(benchmark::State& state) {
  Game game;
  if (!GameModule::instance()) {
    state.SkipWithError("no slot game");
    return;
  }
  game.Spin();  // the first-run gift and the first spin
  int64_t spins = 0;
  uint64_t frames0 = game.world.loop().frameCount();
  for (auto _ : state) {
    if (!game.Spin()) {
      state.SkipWithError("a spin did not settle");
      return;
    }
    ++spins;
  }
  state.SetItemsProcessed(spins);
  state.counters["components"] = static_cast<double>(game.world.componentCount());
  if (std::getenv("SPIN_BENCH_TYPES")) {
    std::map<std::string, int> types;
    for (engine::Component* c : game.world.UpdatingComponents()) ++types[typeid(*c).name()];
    for (auto& [t, n] : types) std::fprintf(stderr, "%5d %s\n", n, t.c_str());
  }
  state.counters["frames_per_spin"] =
      static_cast<double>(game.world.loop().frameCount() - frames0) / static_cast<double>(std::max<int64_t>(1, spins));
  state.counters["spins_per_s"] = benchmark::Counter(static_cast<double>(spins), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeSpin)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_FrameDuringSpinWithWinDialog(benchmark::State& state) {
  Game game;
  GameModule* g = GameModule::instance();
  if (!g) {
    state.SkipWithError("no slot game");
    return;
  }
  game.Spin();
  ItemPresenter::instance()->SetGold(1e8);
  game.driver.Handle({{"cmd", "tap"}, {"path", game.spin}});
  game.world.Advance(0.5);
  // The big win dialog over the rolling reels.
  UIDialogWin::Param p;
  p.rewardGold = 50000;
  UIPresenter::instance()->OpenDialog("DialogBSWin/BigWin", p);
  game.world.Advance(0.1);
  g->OnResume();  // keep the reels moving under the dialog, the heavier case
  for (auto _ : state) game.world.Step(1.f / 60.f);
  state.counters["dialogs"] = static_cast<double>(UIPresenter::instance()->OpenDialogs().size());
}
BENCHMARK(BM_FrameDuringSpinWithWinDialog)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
