// The cash-out page: opening the dialog with its eleven channels on both
// pages, and saving one page's records after a step change.
#include <benchmark/benchmark.h>

#include "cashout/cash_out_paths.h"
#include "cashout/cash_out_records.h"
#include "cashout/ui_dialog_cash_out.h"
#include "core/save_system.h"
#include "core/services.h"
#include "core/utils.h"
#include "dialogs/ui_dialog_normal_base.h"
#include "dialogs/ui_presenter.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/world.h"
#include "screens/platform_services.h"
#include "screens/scenes.h"

namespace {

struct CashOutScreen {
  engine::World world;
  CashOutScreen() {
    engine::Log::SetLevel(engine::LogLevel::Error);
    Utils::SetSeed(7);
    world.SetClock(std::make_unique<engine::FakeClock>());
    screens::RegisterScenes(world);
    platform::RegisterPlatformScreens(world);
    world.prefs().SetInt("isAudit", 1);
    world.prefs().SetInt("IsFirstEnterGame", 0);
    world.RegisterScene("Boot", [](engine::World& w, engine::Node* root) { platform::AddPersistentObjects(w, root); });
    world.LoadSceneNow("Boot");
    world.LoadSceneNow("MainGame");
    for (int i = 0; i < 3; ++i) world.Step(1.f / 60.f);
  }
  UIPresenter& presenter() { return *UIPresenter::instance(); }
};

UIDialogNormalBase::Param Page(int page) {
  UIDialogNormalBase::Param p;
  p.value = page;
  return p;
}

// A new dialog object each time: the template with its 11 tabs and cards is
// built, then both pages are shown with every channel laid out once.
void BM_CashOutDialogOpenNew(benchmark::State& state) {
  CashOutScreen s;
  for (auto _ : state) {
    s.presenter().OpenDialog(CashOutPaths::CashOut, Page(1), /*isImmediately=*/true);
    auto* d = dynamic_cast<UIDialogCashOut*>(s.presenter().OpenDialogs().back().dialog);
    for (int ch = 0; ch < CashOutConst::kChannels; ++ch) d->SetPage(ch);
    d->OnShow(Page(0));
    for (int ch = 0; ch < CashOutConst::kChannels; ++ch) d->SetPage(ch);
    benchmark::DoNotOptimize(d);
    state.PauseTiming();
    d->CloseDialog();
    s.world.Step(1.f / 60.f);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CashOutDialogOpenNew)->Unit(benchmark::kMicrosecond);

// The cached dialog shown again on a page (the usual case after the first use).
void BM_CashOutDialogShowCached(benchmark::State& state) {
  CashOutScreen s;
  s.presenter().OpenDialog(CashOutPaths::CashOut, Page(1));
  s.world.Step(1.f / 60.f);
  auto* d = dynamic_cast<UIDialogCashOut*>(s.presenter().CachedDialog(CashOutPaths::CashOut));
  if (!d) {
    state.SkipWithError("no cash-out dialog");
    return;
  }
  int page = 0;
  for (auto _ : state) {
    d->OnShow(Page(page));
    page ^= 1;
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(BM_CashOutDialogShowCached)->Unit(benchmark::kMicrosecond);

// One page's records written to the save store after a step change.
void BM_CashOutSavePage(benchmark::State& state) {
  CashOutScreen s;
  SaveSystem& save = *SaveSystem::instance();
  CashOutPage page = CashOutRecords::Load(save, CashOutConst::kPageMoney, ExcelReader::ExchangeToolsConfig());
  int64_t now = 1767225600;
  for (auto _ : state) {
    CashoutDetailInfo& r = page.channels[5][1];
    r.ScheduleStep = (r.ScheduleStep + 1) % CashOutConst::kSteps;
    r.CashoutTime = ++now;
    CashOutRecords::Store(save, CashOutConst::kPageMoney, page);
  }
}
BENCHMARK(BM_CashOutSavePage)->Unit(benchmark::kMicrosecond);

// Reading a saved page back (the main button's guide test on each spin).
void BM_CashOutParsePage(benchmark::State& state) {
  std::vector<ExchangeTools> offers;
  for (int i = 0; i < 4; ++i) {
    ExchangeTools t;
    t.type = 2;
    t.amount = 300 * (i + 1);
    t.name = std::to_string(t.amount);  // (a literal + string trips a false g++ 12 -Wrestrict)
    offers.push_back(t);
  }
  std::string text = CashOutRecords::Serialize(CashOutRecords::Make(offers));
  for (auto _ : state) benchmark::DoNotOptimize(CashOutRecords::Parse(text, offers));
}
BENCHMARK(BM_CashOutParsePage)->Unit(benchmark::kMicrosecond);

}  // namespace
