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

#include "celebration/ui_dialog_ad_more_spin.h"
#include "celebration/ui_dialog_jackpot_win.h"
#include "economy/dialog_reward_exhibition.h"
#include "economy/item_records.h"

namespace FeatureDialogs {

inline constexpr const char* kRewardExhibitionPath = DialogRewardExhibition::path;
inline constexpr const char* kJackpotPath = UIDialogJackpotWin::Path;
inline constexpr const char* kMoreTimePath = UIDialogADMoreTime::Path;

// The parameter records of the dialogs opened here.
using RewardExhibitionParam = DialogRewardExhibition::Param;
using MoreTimeParam = UIDialogADMoreSpin::Param;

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
