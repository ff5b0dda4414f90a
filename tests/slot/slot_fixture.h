#pragma once
// A world whose slot tables are small JSON texts written by the test, with
// the board generator and the payline evaluator built on them.
#include <fmt/format.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/config_mgr.h"
#include "core/save_system.h"
#include "engine/resources.h"
#include "slot/payline_evaluator.h"
#include "slot/result_generator.h"
#include "slot/slot_tables.h"
#include "support/world_fixture.h"

using njson = nlohmann::ordered_json;

// "prefix" followed by the number (appended, not concatenated: GCC 12 warns
// falsely on some temporaries).
inline std::string Id(const char* prefix, int n) { return fmt::format("{}{}", prefix, n); }

// Records for the small tables.
inline njson CountRow(const std::string& id, int type, int appear, int weight = 100) {
  // One weight goes into all three weight columns, so a case that needs them to differ must
  // overwrite a column afterwards.
  return {{"id", id},         {"name", id},         {"type", type},        {"appear_count", appear},
          {"gain_type", 0},   {"weight", weight},   {"weight_free", weight}, {"weight_epic", weight}};
}
inline njson WeightRow(const std::string& id, int type, int weight) {
  return {{"id", id}, {"type", type}, {"weight", weight}, {"weight_free", weight}, {"weight_epic", weight}};
}
// A list of pairs that each start with a string becomes a JSON object, while {1, 0} starts with a
// number and stays an array.
inline njson RewardRow(const std::string& id, int type, int n, float rate) {
  return {{"id", id}, {"type", type}, {"gain_num", n}, {"reward", {1, 0}}, {"rate", rate}};
}
// rows must hold at least five entries, since the indexing is unchecked.
inline njson LineRow(const std::string& id, std::vector<int> rows) {
  return {{"id", id}, {"reel_1", rows[0]}, {"reel_2", rows[1]}, {"reel_3", rows[2]},
          {"reel_4", rows[3]}, {"reel_5", rows[4]}, {"color", "#FFFFFF"}};
}
inline njson LineCountRow(const std::string& id, int count, int weight) {
  return {{"id", id}, {"type", 1}, {"count", count}, {"weight", weight}, {"weight_free", weight}, {"weight_epic", weight}};
}

class SlotTest : public WorldTest {
 protected:
  // A small consistent content: common symbols 1001..1003 win, fillers
  // 1001..1009 one cell each and 1010 for the rest, five straight lines.
  SlotTest() {
    for (int t = 1001; t <= 1003; ++t) {
      weight[Id("sw_", t)] = WeightRow(Id("sw_", t), t, 100);
      count[Id("sc_", t)] = CountRow(Id("sc_", t), t, 3);
      // Only runs of three have a reward row, at rate 10; a case that needs four or five of a kind
      // adds its own.
      reward[Id("sr_", t)] = RewardRow(Id("sr_", t), t, 3, 10);
    }
    weight["sw_none"] = WeightRow("sw_none", 0, 100);
    count["wild"] = CountRow("wild", 3, 1);
    for (int t = 1001; t <= 1009; ++t) filler[Id("rs_", t)] = CountRow(Id("rs_", t), t, 1);
    filler["rs_1010"] = CountRow("rs_1010", 1010, 24);
    // Ids count from 1 but rows from 0, so line "1" lies on row 0 across all five reels and line
    // "5" on row 4.
    for (int r = 0; r < 5; ++r) line[std::to_string(r + 1)] = LineRow(std::to_string(r + 1), {r, r, r, r, r});
    lineCount["lc_0"] = LineCountRow("lc_0", 0, 1);
  }

  // Edits to the JSON objects take effect only here, and the three helpers are null until the
  // first call. Calling again replaces them, so pointers taken earlier dangle.
  void Publish() {
    auto& res = world.resources();
    res.OverrideText("config/symbol_weight", weight.dump());
    res.OverrideText("config/symbol_count", count.dump());
    res.OverrideText("config/replenish_symbol_count", filler.dump());
    res.OverrideText("config/symbol_reward", reward.dump());
    res.OverrideText("config/line", line.dump());
    res.OverrideText("config/line_count", lineCount.dump());
    // An empty constValue is neither overridden nor loaded, which leaves the constants as they
    // were.
    if (!constValue.empty()) res.OverrideText("config/const_value", constValue.dump());
    ConfigMgr& c = *config();
    c.LoadConfig<SymbolWeightTable>("symbol_weight");
    c.LoadConfig<SymbolCountTable>("symbol_count");
    c.LoadConfig<ReplenishSymbolCountTable>("replenish_symbol_count");
    c.LoadConfig<SymbolRewardTable>("symbol_reward");
    c.LoadConfig<LineTable>("line");
    c.LoadConfig<LineCountTable>("line_count");
    if (!constValue.empty()) c.LoadConfig<ConstValueTable>("const_value");
    tables = std::make_unique<SlotTables>(*config());
    generator = std::make_unique<ResultGenerator>(*tables);
    evaluator = std::make_unique<PaylineEvaluator>(*tables);
  }

  ConfigMgr* config() { return core::ServiceSlot<ConfigMgr>::ptr; }

 public:  // the tables, edited by table-driven cases
  SaveSystem* save() { return core::ServiceSlot<SaveSystem>::ptr; }

  njson weight = njson::object(), count = njson::object(), filler = njson::object(), reward = njson::object(),
        line = njson::object(), lineCount = njson::object(), constValue = njson::object();
  // Declared before its two users, so it is destroyed after them.
  std::unique_ptr<SlotTables> tables;
  std::unique_ptr<ResultGenerator> generator;
  std::unique_ptr<PaylineEvaluator> evaluator;
};

// Egg positions and prizes under the test's control.
class FakeFeatures : public ResultGenerator::Features {
 public:
  void CalcAvaiblePos(int eggCount, int) override {
    // Refilled from nextAvailable on each call, because callers can alter available through the
    // reference that GetAvaiblePos returns.
    lastEggCount = eggCount;
    available = nextAvailable;
  }
  // An empty fill is reported as null, not as an empty list.
  const std::vector<BoardPos>* GetFillPos() override { return fill.empty() ? nullptr : &fill; }
  std::vector<BoardPos>& GetAvaiblePos() override { return available; }
  CarringInfo CalcCarring(PlayingModelType) override { return {CarringInfo::Gold, 7}; }

  // Stays -1 until CalcAvaiblePos is called.
  int lastEggCount = -1;
  std::vector<BoardPos> nextAvailable, available, fill;
};
