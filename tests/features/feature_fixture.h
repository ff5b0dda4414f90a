/*
 * The fixture replaces the config tables with short JSON texts, so that a test can predict a prize
 * from a constant down to its amount. Constants name rewards, rewards list weights, and weights
 * carry an item and a value. The constructor sets the texts before the test body runs; SetConst
 * later changes one constant and reloads that table. The item store is made only when a test first
 * asks for it.
 */
#pragma once
// A world with the item store and small, fixed tables for the board
// features: egg prizes with fixed amounts, the twelve bingo lines, and the
// constants the features read.
#include <nlohmann/json.hpp>

#include "core/config_mgr.h"
#include "core/save_system.h"
#include "economy/item_presenter.h"
#include "engine/resources.h"
#include "slot/slot_records.h"
#include "support/world_fixture.h"

namespace feature_test {

// Builds a table keyed by id: the pair mini_1 and 5 becomes {"mini_1": {"id": "mini_1", "value":
// "5"}}. Values stay strings, even numbers and lists. A repeated id keeps its last value.
inline nlohmann::ordered_json Const(std::initializer_list<std::pair<const char*, const char*>> kv) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (auto& [k, v] : kv) j[k] = {{"id", k}, {"value", v}};
  return j;
}

// Rows 1-5 (y = 0..4), columns 6-10 (x = 0..4), diagonals 11 and 12.
inline nlohmann::ordered_json Lines(int weight = 10) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  auto add = [&](std::vector<std::array<int, 2>> cells) {
    // The id follows from the number of lines already added, so the order of the add calls below
    // fixes the numbering. The second column, x = 1, is the seventh call: line "7", from pos_1
    // [1,0] to pos_5 [1,4].
    std::string id = std::to_string(j.size() + 1);
    nlohmann::ordered_json l = {{"id", id}};
    // Reads exactly five cells, so each add call must pass that many.
    for (size_t i = 0; i < 5; ++i) l["pos_" + std::to_string(i + 1)] = cells[i];
    l["weight"] = {{0, weight}};
    j[id] = l;
  };
  for (int y = 0; y < 5; ++y) add({{0, y}, {1, y}, {2, y}, {3, y}, {4, y}});
  for (int x = 0; x < 5; ++x) add({{x, 0}, {x, 1}, {x, 2}, {x, 3}, {x, 4}});
  add({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}});
  add({{0, 4}, {1, 3}, {2, 2}, {3, 1}, {4, 0}});
  return j;
}

class FeatureTest : public WorldTest {
 protected:
  FeatureTest() {
    // Item ids equal their types here, so a test can use either number for the same item.
    Override("item", R"({"1": {"id": "1", "type": 1}, "2": {"id": "2", "type": 2},
      "1000": {"id": "1000", "type": 1000}, "1001": {"id": "1001", "type": 1001},
      "2000": {"id": "2000", "type": 2000, "countable": 0}})");
    // Each default_val is a single number, not a "lo,hi" range, which keeps amounts fixed. The
    // bonus variants differ from the plain ones (70 against 7, 50 against 5), so a test can tell
    // from the amount which was paid.
    Override("weight", R"({
      "wm": {"id": "wm", "type": 2, "itemid": "2", "weight": 1, "default_val": "7"},
      "wmb": {"id": "wmb", "type": 2, "itemid": "2", "weight": 1, "default_val": "70"},
      "wg": {"id": "wg", "type": 1, "itemid": "1", "weight": 1, "default_val": "5"},
      "wgb": {"id": "wgb", "type": 1, "itemid": "1", "weight": 1, "default_val": "50"},
      "wgp": {"id": "wgp", "type": 1, "itemid": "1", "weight": 1, "default_val": "9"},
      "wf": {"id": "wf", "type": 2000, "itemid": "2000", "weight": 1, "default_val": "1"},
      "wfb": {"id": "wfb", "type": 2000, "itemid": "2000", "weight": 1, "default_val": "2"},
      "wgift0": {"id": "wgift0", "type": 1000, "itemid": "1000", "weight": 1, "default_val": "1"},
      "wgift1": {"id": "wgift1", "type": 1001, "itemid": "1001", "weight": 1, "default_val": "2"}})");
    // For example, coin_reward_money_id names "rm", whose only weight "wm" holds item 2 with value
    // 7. Only "rgift" lists two weights, for items 1000 and 1001.
    Override("reward", R"({
      "rm": {"id": "rm", "count": [1], "weight_list": ["wm"]},
      "rmb": {"id": "rmb", "count": [1], "weight_list": ["wmb"]},
      "rg": {"id": "rg", "count": [1], "weight_list": ["wg"]},
      "rgb": {"id": "rgb", "count": [1], "weight_list": ["wgb"]},
      "rgp": {"id": "rgp", "count": [1], "weight_list": ["wgp"]},
      "rf": {"id": "rf", "count": [1], "weight_list": ["wf"]},
      "rfb": {"id": "rfb", "count": [1], "weight_list": ["wfb"]},
      "rgift": {"id": "rgift", "count": [1], "weight_list": ["wgift0", "wgift1"]}})");
    // No weight above names a rate, so this table has no rows.
    Override("rate", "{}");
    // Kept in a member as well as in the override, because SetConst writes the whole table again
    // from it.
    consts = Const({{"coin_reward_money_id", "rm"},
                    {"coin_reward_money_bonus_id", "rmb"},
                    {"coin_reward_gold_id", "rg"},
                    {"coin_reward_gold_bonus_id", "rgb"},
                    {"coin_reward_gold_phoenix_id", "rgp"},
                    {"coin_reward_gift_id", "rf"},
                    {"coin_reward_gift_bonus_id", "rfb"},
                    {"gift_reward_id", "rgift"},
                    {"grand_1", "500"}, {"grand_2", "1000"}, {"major_1", "100"}, {"major_2", "300"},
                    {"minor_1", "20"}, {"minor_2", "60"}, {"mini_1", "5"}, {"mini_2", "15"},
                    {"bingo_time", "[3,3]"}, {"bonus_free_spin", "3"}, {"bonus_extra_spin", "2"},
                    {"money_ref", "100"}});
    Override("const_value", consts.dump());
    Override("bingo_line", Lines().dump());
    Override("bing_line_count", R"({"1": {"id": "1", "count": 1, "weight": 1, "weight_factor": [[0, 1]]}})");
  }
  // Replaces the whole text of a table, so rows left out of the new text are gone. It does not
  // reload the table itself.
  void Override(const std::string& table, const std::string& text) {
    world.resources().OverrideText("config/" + table, text);
  }
  // Adds the constant or replaces it, leaving the others as they were. The reload must come after
  // the override, or it would read the old text.
  void SetConst(const char* id, const char* value) {
    consts[id] = {{"id", id}, {"value", value}};
    Override("const_value", consts.dump());
    ConfigMgr::LoadConfig_S<ConstValueTable>("const_value");
  }
  ItemPresenter& Bag() {
    // Created on the first call and reused afterwards, so a test that never calls Bag has no store
    // from this fixture.
    if (!bag) bag = Make("Bag")->AddComponent<ItemPresenter>();
    return *bag;
  }
  SaveSystem& Save() { return *SaveSystem::instance(); }

  nlohmann::ordered_json consts;
  // Not owned: the component belongs to the node made for it.
  ItemPresenter* bag = nullptr;
};

}  // namespace feature_test
