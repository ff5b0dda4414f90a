#pragma once
// Records of the slot machine's tables and the runtime records of one board.
//
// Tables (keyed by id, file order kept): "symbol_weight", "symbol_count",
// "replenish_symbol_count", "symbol_reward", "line", "line_count" and the
// scalar settings "const_value". Every weighted row carries three weight sets
// (base, free, epic) chosen by the play model, each with a factor list of
// [threshold, factor] pairs looked up against the saved "TotalSpinNum".
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/config_mgr.h"
#include "core/const_value_conf.h"
#include "core/playing_model.h"
#include "features/carring_info.h"
#include "slot/symbol.h"

// Board geometry.
struct GameConst {
  static constexpr int ColCount = 5;
  static constexpr int RowCount = 5;
  static constexpr int CellCount = ColCount * RowCount;
  static constexpr int CentreX = 2;
  static constexpr int CentreY = 2;
  // Scatters needed to start free spins.
  static constexpr int FREE_ENTER_LIMIT = 3;
};

// Symbol types: Symbol::Type of the symbol view component (slot/symbol.h).

using FactorList = std::vector<std::vector<float>>;

// "symbol_weight": rows of type 1001..1999 weigh the common symbols of the
// winning lines; rows of type 0..999 weigh the bonus type of a spin.
struct SymbolWeightConf {
  std::string id;
  int type = 0;
  int weight = 0;
  int weight_free = 0;
  int weight_epic = 0;
  FactorList weight_factor;
  FactorList weight_factor_free;
  FactorList weight_factor_epic;
};
EGGLINE_RECORD(SymbolWeightConf, id, type, weight, weight_free, weight_epic, weight_factor, weight_factor_free,
               weight_factor_epic)

// "symbol_count": how many cells of a type to place.
struct SymbolCountConf {
  std::string id;
  std::string name;
  int type = 0;
  int appear_count = 0;
  int gain_type = 0;  // carried along, not evaluated
  int weight = 0;
  int weight_free = 0;
  int weight_epic = 0;
  FactorList weight_factor;
  FactorList weight_factor_free;
  FactorList weight_factor_epic;
  bool operator==(const SymbolCountConf&) const = default;
};
EGGLINE_RECORD(SymbolCountConf, id, name, type, appear_count, gain_type, weight, weight_free, weight_epic,
               weight_factor, weight_factor_free, weight_factor_epic)

// "replenish_symbol_count": filler symbols for the cells nothing else took.
// The last five fields are carried, not evaluated.
struct ReplenishSymbolCountConf : SymbolCountConf {
  int weight_phoenix = 0;
  FactorList weight_factor_phoenix;
  int netgain_appear = 0;
  int normal_appear = 0;
  int free_appear = 0;
};
EGGLINE_RECORD(ReplenishSymbolCountConf, id, name, type, appear_count, gain_type, weight, weight_free, weight_epic,
               weight_factor, weight_factor_free, weight_factor_epic, weight_phoenix, weight_factor_phoenix,
               netgain_appear, normal_appear, free_appear)

// "symbol_reward": the payout of a run of `gain_num` cells of `type`.
struct SymbolRewardConf {
  std::string id;
  int type = 0;
  int gain_num = 0;
  std::vector<int> reward;  // [currency, ...]; pays only with >= 2 elements and currency 1 (gold)
  float rate = 0;           // a line win is bet / number of lines * rate
  bool PaysGold() const { return reward.size() >= 2 && reward[0] == 1; }
};
EGGLINE_RECORD(SymbolRewardConf, id, type, gain_num, reward, rate)

// "line": one payline pattern; reel_1..reel_5 are the rows in columns 0..4.
struct LineConf {
  std::string id;
  int reel_1 = 0;
  int reel_2 = 0;
  int reel_3 = 0;
  int reel_4 = 0;
  int reel_5 = 0;
  int normal_weight = 0;  // not evaluated
  int free_weight = 0;    // not evaluated
  std::string color;      // "#RRGGBB"
  int Row(int column) const {
    switch (column) {
      case 0: return reel_1;
      case 1: return reel_2;
      case 2: return reel_3;
      case 3: return reel_4;
      default: return reel_5;
    }
  }
};
EGGLINE_RECORD(LineConf, id, reel_1, reel_2, reel_3, reel_4, reel_5, normal_weight, free_weight, color)

// "line_count": how many winning lines a board is built with.
struct LineCountConf {
  enum Type : int { Payline = 1, BonusExpress = 2 };
  std::string id;
  int type = Payline;
  int count = 0;
  int weight = 0;
  int weight_free = 0;
  int weight_epic = 0;
  FactorList weight_factor;
  FactorList weight_factor_free;
  FactorList weight_factor_epic;
};
EGGLINE_RECORD(LineCountConf, id, type, count, weight, weight_free, weight_epic, weight_factor, weight_factor_free,
               weight_factor_epic)

using SymbolWeightTable = KeyedTable<SymbolWeightConf>;
using SymbolCountTable = KeyedTable<SymbolCountConf>;
using ReplenishSymbolCountTable = KeyedTable<ReplenishSymbolCountConf>;
using SymbolRewardTable = KeyedTable<SymbolRewardConf>;
using LineTable = KeyedTable<LineConf>;
using LineCountTable = KeyedTable<LineCountConf>;

// The content of one cell of a board. `conf` is the count row that placed it
// (for filler cells a SymbolCountConf copy of the filler row); it points into
// the loaded tables or into the copies the slot indexes keep, so a cell is
// cheap to copy. `carring` is set for eggs only.
struct SymbolInfo {
  int type = Symbol::None;
  int x = 0;
  int y = 0;
  const SymbolCountConf* conf = nullptr;
  std::optional<CarringInfo> carring;
};

// Written as the saved board "RollingResult" stores a cell: type, x, y, the
// full count row (or null) and the prize (or null).
template <class BasicJsonType>
void to_json(BasicJsonType& j, const SymbolInfo& s) {
  j = BasicJsonType::object();
  j["type"] = s.type;
  j["x"] = s.x;
  j["y"] = s.y;
  if (s.conf)
    j["conf"] = *s.conf;
  else
    j["conf"] = nullptr;
  if (s.carring)
    j["carring"] = *s.carring;
  else
    j["carring"] = nullptr;
}

// One paying line of a settled board. The cells point into the board that was
// evaluated and stay valid until that board is generated anew.
struct PaylineInfo {
  std::array<const SymbolInfo*, GameConst::ColCount> symbolList{};  // columns 0..4
  std::array<const SymbolInfo*, GameConst::ColCount> rewardSymbolList{};  // the paying run, from column 0
  int rewardCount = 0;  // length of the paying run
  const SymbolRewardConf* rewardConf = nullptr;
  const LineConf* lineConf = nullptr;

  // True when the paying run contains the centre cell (2, 2).
  bool RunContainsCentre() const {
    for (int i = 0; i < rewardCount; ++i)
      if (rewardSymbolList[i]->x == GameConst::CentreX && rewardSymbolList[i]->y == GameConst::CentreY) return true;
    return false;
  }
};

// An element of a weighted draw: weight and the index of its candidate.
struct WeightItem {
  int w = 0;
  int order = 0;
};
