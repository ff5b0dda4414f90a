// One headless frame of the main screen while its cell strips roll and the
// big-win dialog is open with its multiplier strip scrolling (the issue's
// target for a frame with a win dialog open: <= 150 us median).
#include <benchmark/benchmark.h>

#include "celebration/ui_dialog_big_win.h"
#include "dialogs/ui_presenter.h"
#include "economy/ui_level_wheel_ctrl.h"
#include "engine/world.h"
#include "rolling_screen.h"

namespace {

void BM_MainScreenFrameWithBigWin(benchmark::State& state) {
  engine::World world;
  if (!BuildRollingScreen(world)) {
    state.SkipWithError("the main screen could not generate a board");
    return;
  }
  UIDialogWin::Param p;
  p.rewardGold = 250000;
  UIPresenter::instance()->OpenDialog(UIDialogBigWin::Path, p);
  world.Advance(1.0);
  auto* dialog = dynamic_cast<UIDialogBigWin*>(UIPresenter::instance()->CachedDialog(UIDialogBigWin::Path));
  if (!dialog || !dialog->lottery) {
    state.SkipWithError("the big-win dialog did not open");
    return;
  }
  // A strip that keeps scrolling for the whole measurement.
  dialog->lottery->scrollCount = 1 << 26;
  dialog->lottery->StartScroll(3, nullptr);
  for (auto _ : state) world.Step(1.f / 60.f);
  state.counters["scrolling"] = dialog->lottery->IsScrolling() ? 1 : 0;
}
BENCHMARK(BM_MainScreenFrameWithBigWin)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
