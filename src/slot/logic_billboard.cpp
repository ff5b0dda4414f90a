/*
 * Runs the bingo step on the rules held by SlotLogic: check the lines, play the bonus game if one
 * is due, pay, clear the board, then call the end callback. The callback's value tells whether a
 * bonus game came first, so a plain bingo and no bingo both give false.
 */
#include "slot/logic_billboard.h"

#include <fmt/format.h>

#include "analytics/report.h"
#include "economy/dialog_reward_exhibition.h"
#include "economy/item_presenter.h"
#include "engine/log.h"
#include "engine/world.h"
#include "slot/game_module.h"
#include "slot/slot_logic.h"

engine::Node* LogicBillboard::GetBingoItem(int x, int y) {
  engine::Node* bb = mGame.normalBillboard;
  // Cell (2, 3) is looked up as Grid/Cell_2_3; without a board node the result is null.
  return bb ? bb->FindPath(fmt::format("Grid/Cell_{}_{}", x, y)) : nullptr;
}

void LogicBillboard::InsertData(int x, int y, const CarringInfo& info) {
  InsertResult r = mLogic.billboard.InsertData(x, y, info);
  // Split copies go onto the board at once, as no animation has to finish first.
  mLogic.billboard.ApplySplitCopies(r);
}

void LogicBillboard::SaveData() { mLogic.billboard.SaveData(); }

bool LogicBillboard::IsSKillSpiltActivating() const { return mLogic.billboard.IsSKillSpiltActivating(); }

ResultGenerator::Features* LogicBillboard::GenerationFeatures() { return &mLogic.features; }

void LogicBillboard::ExcuteBingoProcess(ProcessEnd end) {
  const BingoCheckResult& check = mLogic.billboard.CheckBingo();
  if (!check.HasBingo()) {
    for (BoardPos p : check.almost) mGame.SetAlmostTips(p.x, p.y, true);
    if (end) end(std::any(false));
    return;
  }
  // A bingo takes the hints off all 25 cells before anything is paid.
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 5; ++y) mGame.SetAlmostTips(x, y, false);
  bool bonus = check.isHitBingoAndBonus;
  if (bonus) {
    // Payment waits for the bonus game's end callback, so a game that never calls it would leave
    // the process open.
    mGame.EnterBonusGame([this, end] { PayOut(true, end); });
    return;
  }
  PayOut(false, end);
}

void LogicBillboard::PayOut(bool bonus, ProcessEnd end) {
  ItemPresenter* bag = FBehaviour::Bag();
  // Worked out from the last check's lines before ClearAfterBingo empties the board.
  BingoPayout payout = mLogic.billboard.CalcPayout(mLogic.billboard.LastCheck().hitLines);
  std::vector<Item> list;
  if (bag && !payout.IsEmpty()) {
    try {
      list = BingoPayoutRules::BuildRewardList(payout, *bag);
      Report::ReportBingo();
      BingoPayoutRules::Credit(list, *bag);
    } catch (const std::exception& e) {
      engine::Log::Error("Bingo payout failed: {}", e.what());
    }
  }
  // The credit and the cleared board land in the same frame.
  mLogic.billboard.ClearAfterBingo();
  auto done = [end, bonus] {
    if (end) end(std::any(bonus));
  };
  // With no rewards to show, the process ends without a dialog.
  if (list.empty()) {
    done();
    return;
  }
  DialogRewardExhibition::Param p;
  p.type = 3;
  p.itemlist = std::move(list);
  p.endFunc = done;
  mGame.OpenDialogOr(DialogRewardExhibition::path, p, done);
}
