#include "features/bonus_game_logic.h"

#include <algorithm>

#include "economy/const_lookup.h"
#include "economy/item_presenter.h"

namespace BonusGameRules {

int FreePicks() { return ConstLookup::Int(ConstSettings::bonus_free_spin); }
int ExtraPicks() { return ConstLookup::Int(ConstSettings::bonus_extra_spin); }

std::vector<Item> Settle(const std::vector<CarringInfo>& picks, const ItemPresenter& bag) {
  std::vector<Item> list;
  auto add = [&](Item item) {
    auto it = std::find_if(list.begin(), list.end(), [&](const Item& i) { return i.type == item.type; });
    if (it == list.end())
      list.push_back(std::move(item));
    else
      it->amount += item.amount;
  };
  for (const CarringInfo& p : picks) {
    if (p.carring_type == CarringInfo::Gold) {
      add(Item{ItemType::GOLD, "", "", p.amount});
    } else if (p.carring_type == CarringInfo::Gift) {
      std::vector<Item> drawn = bag.calcRewardItemWithAmount(ConstLookup::Str("gift_reward_id"));
      if (!drawn.empty()) add(std::move(drawn.front()));
    } else {
      add(Item{ItemType::MONEY, "", "", p.amount});
    }
  }
  auto has = [&](int t) { return std::any_of(list.begin(), list.end(), [&](const Item& i) { return i.type == t; }); };
  if (!has(ItemType::GOLD)) list.push_back(Item{ItemType::GOLD, "", "", 0});
  if (!has(ItemType::MONEY)) list.push_back(Item{ItemType::MONEY, "", "", 0});
  std::stable_sort(list.begin(), list.end(), [](const Item& a, const Item& b) { return a.type < b.type; });
  return list;
}

}  // namespace BonusGameRules
