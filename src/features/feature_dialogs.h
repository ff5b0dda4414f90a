#pragma once
// The dialogs the board features open (bingo reward, bonus reward, jackpot,
// extra picks), in one place. Each opener hands the dialog its parameter
// record and guarantees that the flow goes on: when the dialog cannot be
// shown (no presenter, no template at its path, an open that fails) it logs
// and runs the continuation at once, so a settlement chain never stalls.
#include <any>
#include <functional>
#include <string>
#include <vector>

#include "economy/item_records.h"

namespace FeatureDialogs {

inline constexpr const char* kRewardExhibitionPath = "RewardExhibition/DialogRewardExhibition";
inline constexpr const char* kJackpotPath = "DialogJackpot/JackpotWin";
inline constexpr const char* kMoreTimePath = "DialogAD/UIDialogADMoreTime";

// Parameter of the reward exhibition: `itemlist` (the first two items form
// the headline block), `endFunc` (run when the dialog is taken back), `type`
// (1 free game, 2 bonus game, 3 bingo).
struct RewardExhibitionParam {
  std::vector<Item> itemlist;
  std::function<void()> endFunc;
  int type = 0;
};

// Parameter of the extra-picks offer: `callfunc` on accept (ad played or
// failed), `closefunc` on decline.
struct MoreTimeParam {
  std::function<void(const std::any&)> callfunc;
  std::function<void()> closefunc;
  int type = 0;
};

// True when a dialog can be opened at `path` in the current world.
bool CanOpen(const std::string& path);

// Opens the reward exhibition; `endFunc` runs once when it ends (or at once
// when it cannot be shown).
void OpenRewardExhibition(std::vector<Item> items, int type, std::function<void()> endFunc);
// Opens the jackpot dialog for a prize of `carringType` worth `value`;
// `endFunc` runs once when it closes (or at once).
void OpenJackpot(int carringType, double value, std::function<void()> endFunc);
// Offers the extra picks; exactly one of `accept` / `decline` runs once.
// Without the dialog the offer counts as declined.
void OpenMoreTime(std::function<void()> accept, std::function<void()> decline);

}  // namespace FeatureDialogs
