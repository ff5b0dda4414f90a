// The bingo payout on the real main screen, headless: two complete lines
// (one through the centre), the whole sequence with its bonus game picked by
// taps and every dialog answered at once, game time advanced in large frames.
// Target: under 50 ms of wall time per sequence. Also the billboard's
// per-spin placement and line check on their own.
#include <benchmark/benchmark.h>

#include "core/services.h"
#include "core/utils.h"
#include "dialogs/f_dialog.h"
#include "dialogs/ui_presenter.h"
#include "engine/prefs.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "engine/world.h"
#include "features/bingo_billboard_logic.h"
#include "features/bingo_billboard_module.h"
#include "features/bonus_game_module.h"
#include "platform/test_presenter.h"
#include "screens/scenes.h"

namespace {

struct MainScreenWorld {
  engine::World world;
  BingoBillboardModule* bb = nullptr;
  BonusGameModule* bonus = nullptr;
  MainScreenWorld() {
    Utils::SetSeed(7);
    world.prefs().SetInt("IsFirstEnterGame", 0);
    world.prefs().SetInt("EnterBingoTimes", 5);  // the rating prompt is long past
    world.RegisterScene("Main", [](engine::World& w, engine::Node* root) {
      core::AddCoreServices(w, root);
      w.CreateNode("AuditStatus", root)->AddComponent<TestPresenter>();
      screens::BuildMainGame(w, root);
    });
    world.LoadSceneNow("Main");
    world.Step(0.01f);
    bb = BingoBillboardModule::instance();
    bonus = BonusGameModule::Instance();
  }
  // The top dialog's collect, offer-claim or close button, when it can take a press.
  void Answer() {
    UIPresenter* ui = UIPresenter::instance();
    if (!ui) return;
    auto open = ui->OpenDialogs();
    if (open.empty()) return;
    for (const char* name : {"Btn_Collect", "Btn_ADWatch", "Btn_Close"}) {
      engine::Node* n = open.back().dialog->node()->Find(name);
      auto* b = n ? n->GetComponent<engine::Button>() : nullptr;
      if (b && n->activeInHierarchy() && b->IsInteractable()) {
        b->Press();
        return;
      }
    }
  }
};

void BM_BingoSequenceTwoLinesWithBonus(benchmark::State& state) {
  MainScreenWorld w;
  auto& events = engine::EventSystem::Get(w.world);
  for (auto _ : state) {
    for (auto [x, y] : {std::pair{0, 2}, {1, 2}, {3, 2}, {4, 2}, {0, 0}, {0, 1}, {0, 3}, {0, 4}})
      w.bb->InsertData(x, y, CarringInfo{CarringInfo::Gold, 100});
    bool ended = false;
    w.bb->ExcuteBingoProcess([&](const std::any&) { ended = true; });
    for (int step = 0; step < 2000 && !ended; ++step) {
      w.world.Advance(0.25, 0.1f);
      w.Answer();
      if (w.bonus->IsPlaying() && w.bonus->mRemindCount > 0 && w.bonus->node()->activeInHierarchy())
        for (BonusItem* egg : w.bonus->BonusList)
          if (egg->CanClick) {
            events.Click(egg->node()->rect().WorldCenter());
            break;
          }
    }
    if (!ended) state.SkipWithError("the sequence did not end");
  }
}
BENCHMARK(BM_BingoSequenceTwoLinesWithBonus)->Unit(benchmark::kMillisecond);

// One spin's placement alone, and the line check alone, on a board kept
// half full.
void BM_BillboardCalcAvaiblePos(benchmark::State& state) {
  MainScreenWorld w;
  BingoBillboardLogic& board = w.bb->Logic();
  board.ClearAfterBingo();
  for (auto [x, y] : {std::pair{0, 0}, {1, 1}, {3, 0}, {4, 3}, {1, 4}}) board.AddCarring(x, y, {CarringInfo::Gold, 1});
  for (auto _ : state) {
    board.CalcAvaiblePos(2);
    benchmark::DoNotOptimize(board.GetAvaiblePos().data());
  }
}
BENCHMARK(BM_BillboardCalcAvaiblePos);

void BM_BillboardLineCheck(benchmark::State& state) {
  MainScreenWorld w;
  BingoBillboardLogic& board = w.bb->Logic();
  board.ClearAfterBingo();
  for (auto [x, y] : {std::pair{0, 0}, {1, 1}, {3, 0}, {4, 3}, {1, 4}, {0, 2}, {1, 2}, {3, 2}})
    board.AddCarring(x, y, {CarringInfo::Gold, 1});
  for (auto _ : state) benchmark::DoNotOptimize(board.CheckBingo().almost.size());
}
BENCHMARK(BM_BillboardLineCheck);

}  // namespace
