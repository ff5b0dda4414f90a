#pragma once
// Records of the reward engine's tables: "item", "weight", "reward", "rate".
#include <cstdint>
#include <string>
#include <vector>

#include "core/config_mgr.h"

// Item types. Gold and money and the fragment kinds have stored amounts;
// Gift, SpinTime and Bet are computed on demand.
struct ItemType {
  static constexpr int GOLD = 1;
  static constexpr int MONEY = 2;
  static constexpr int FragmentFirst = 1000;  // fragment kinds are 1000..1999
  static constexpr int Gift = 2000;
  static constexpr int SpinTime = 3000;
  static constexpr int Bet = 3001;  // the bet in force (a rate reference for prizes that grow with the bet)
  static constexpr bool IsFragment(int t) { return t >= 1000 && t < 2000; }
};

// A drawn or granted reward.
struct Item {
  int type = 0;
  std::string wid;  // weight record it was drawn from
  std::string iId;  // item record
  float amount = 0;
  bool operator==(const Item&) const = default;
};

// Table "item".
struct ItemConfig {
  std::string id;
  int type = 0;
  std::string reward_convert;  // reward this item turns into; empty = itself
  int popDlg = 0;
  std::string name;
  std::string model;
  std::string icon;
  std::string rate;
  int countable = 1;  // > 0: the type has a stored amount
};
EGGLINE_RECORD(ItemConfig, id, type, reward_convert, popDlg, name, model, icon, rate, countable)

// A rule scaling a weight or an amount by the balance of an item type.
struct AttenuationConfig {
  int type = 0;                         // 0 = the entry's own item type
  std::vector<std::vector<float>> val;  // [fraction of the reference, factor], scanned last to first
};
EGGLINE_RECORD(AttenuationConfig, type, val)

// Table "weight".
struct WeightConfig {
  std::string id;
  int type = 0;
  std::string itemid;
  int weight = 0;
  int64_t attenuation_reference = 0;
  std::vector<AttenuationConfig> weight_attenuation;
  std::string default_val;  // "n" or "min,max"
  std::vector<AttenuationConfig> attenuation;
  std::string rate;  // rate record applied to the amount; empty = none
  // Item type whose amount the rate record looks at; 0 (or absent) = the
  // drawn item's own type. ItemType::Bet scales a prize with the bet.
  int rate_type = 0;
};
EGGLINE_RECORD(WeightConfig, id, type, itemid, weight, attenuation_reference, weight_attenuation, default_val,
               attenuation, rate, rate_type)

// Table "reward".
struct RewardConf {
  std::string id;
  std::string name;
  std::vector<int> count;                // [n] or [min, max]; empty = none
  std::vector<std::string> weight_list;  // weight ids, in draw order
};
EGGLINE_RECORD(RewardConf, id, name, count, weight_list)

struct RateItemConfig {
  double mul = 1;
  std::vector<std::vector<double>> damping;  // [fraction of max, weight], scanned last to first
};
EGGLINE_RECORD(RateItemConfig, mul, damping)

// Table "rate".
struct RateConfig {
  std::string id;
  int64_t max = 0;
  std::vector<RateItemConfig> rate;
};
EGGLINE_RECORD(RateConfig, id, max, rate)

using ItemTable = KeyedTable<ItemConfig>;
using WeightTable = KeyedTable<WeightConfig>;
using RewardTable = KeyedTable<RewardConf>;
using RateTable = KeyedTable<RateConfig>;

// Look-ups on the configuration store. The by-id look-ups throw ContentError
// naming the table and the id when it is missing; the by-type look-ups walk
// the table and give the first record of that type, or nullptr.
struct DataPresenterConfExtent {
  static const ItemTable& Items();
  static const WeightTable& Weights();
  static const RewardTable& Rewards();
  static const RateTable& Rates();

  static const ItemConfig& GetItemConfig(const std::string& id);
  static const ItemTable& GetItemConfigsAll() { return Items(); }
  static const ItemConfig* GetItemConfigByType(int type);
  static const RewardConf& getRewardConfById(const std::string& id);
  static const WeightConfig& getWeightConfById(const std::string& id);
  static const WeightConfig* getWeightConfByType(int type);
  // nullptr when the rate id is not in the table (the multiplier is then 1).
  static const RateConfig* getRateConfig(const std::string& id);
};
