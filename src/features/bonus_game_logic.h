#pragma once
// The bonus pick game's rules without presentation: how many picks a game
// starts with and the offer adds, and the settlement of the picked prizes
// into a reward list (gold, money, gifts).
#include <vector>

#include "economy/item_records.h"
#include "features/carring_info.h"

class ItemPresenter;

namespace BonusGameRules {
// Constants "bonus_free_spin" and "bonus_extra_spin".
int FreePicks();
int ExtraPicks();
// Gold prizes -> GOLD; each gift pick -> one draw of "gift_reward_id"; money
// and jackpot prizes (at their drawn value) -> MONEY. Same types are summed;
// GOLD and MONEY are always listed; sorted by type.
std::vector<Item> Settle(const std::vector<CarringInfo>& picks, const ItemPresenter& bag);
// The same into `list` (replacing what it holds), for a caller that keeps one list.
void Settle(const std::vector<CarringInfo>& picks, const ItemPresenter& bag, std::vector<Item>& list);
}  // namespace BonusGameRules
