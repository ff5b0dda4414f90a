/*
 * Reads the pick counts from the constants and turns a list of picks into a reward list. Settle
 * merges the picks by item type, fills in missing gold and money, then sorts. The overload that
 * returns a list wraps the one that fills the caller's.
 */
#include "features/bonus_game_logic.h"

#include <algorithm>

#include "economy/const_lookup.h"
#include "economy/item_presenter.h"

namespace BonusGameRules {

// Read at every bonus game: parsed once per table load.
int FreePicks() {
  thread_local ConstLookup::PerLoad<int> value;
  return value.Get([] { return ConstLookup::Int(ConstSettings::bonus_free_spin); });
}
int ExtraPicks() {
  thread_local ConstLookup::PerLoad<int> value;
  return value.Get([] { return ConstLookup::Int(ConstSettings::bonus_extra_spin); });
}

std::vector<Item> Settle(const std::vector<CarringInfo>& picks, const ItemPresenter& bag) {
  std::vector<Item> list;
  Settle(picks, bag, list);
  return list;
}

void Settle(const std::vector<CarringInfo>& picks, const ItemPresenter& bag, std::vector<Item>& list) {
  list.clear();
  list.reserve(4);  // GOLD, MONEY and usually one gift type: one allocation
  // Merges by type: gold picks of 30 and 20 leave one GOLD entry of 50.
  auto add = [&](Item item) {
    auto it = std::find_if(list.begin(), list.end(), [&](const Item& i) { return i.type == item.type; });
    if (it == list.end())
      list.push_back(std::move(item));
    else
      it->amount += item.amount;
  };
  for (const CarringInfo& p : picks) {
    if (p.carring_type == CarringInfo::Gold) {
      add(Item{ItemType::GOLD, {}, {}, p.amount});
    } else if (p.carring_type == CarringInfo::Gift) {
      thread_local ConstLookup::PerLoad<const std::string*> giftId;
      std::vector<Item> drawn =
          bag.calcRewardItemWithAmount(*giftId.Get([] { return &ConstLookup::Str("gift_reward_id"); }));
      // Only the first drawn item counts; an empty draw adds nothing.
      if (!drawn.empty()) add(std::move(drawn.front()));
    } else {
      // Jackpot kinds land here too, so their amount must already hold the drawn value rather than
      // the placeholder 1.
      add(Item{ItemType::MONEY, {}, {}, p.amount});
    }
  }
  auto has = [&](int t) { return std::any_of(list.begin(), list.end(), [&](const Item& i) { return i.type == t; }); };
  // Zero entries keep both currencies in the list even when no pick gave any.
  if (!has(ItemType::GOLD)) list.push_back(Item{ItemType::GOLD, {}, {}, 0});
  if (!has(ItemType::MONEY)) list.push_back(Item{ItemType::MONEY, {}, {}, 0});
  // Stable by type (an insertion sort: a handful of items, no buffer).
  for (size_t i = 1; i < list.size(); ++i)
    for (size_t k = i; k > 0 && list[k].type < list[k - 1].type; --k) std::swap(list[k], list[k - 1]);
}

}  // namespace BonusGameRules
