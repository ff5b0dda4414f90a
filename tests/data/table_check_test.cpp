// The start-up data check refuses tables that cannot be meant, naming the
// table, the id and the member; the shipped tables pass it.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "core/config_mgr.h"
#include "engine/resources.h"
#include "slot/table_check.h"
#include "support/world_fixture.h"

namespace {

// Reads the whole file through a string stream. A table file that cannot be opened gives an empty
// text here, not an error, so the failure shows up later, when the text is parsed or checked.
std::string Shipped(const std::string& table) {
  std::ifstream in(std::string(EGGLINE_TEST_DATA_DIR) + "/config/" + table + ".json");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Parses the table anew on each call, so an edit lives only in the returned copy and no case can
// see the damage done by an earlier one.
ojson Edited(const std::string& table, const std::function<void(ojson&)>& edit) {
  ojson j = ojson::parse(Shipped(table));
  edit(j);
  return j;
}

// Turns a refusal into its message, with an empty string meaning that nothing was refused. Only
// ContentError is caught: an exception of another type escapes and fails the test, so it cannot
// pass for a proper refusal.
std::string Refusal(const std::function<void()>& f) {
  try {
    f();
  } catch (const ContentError& e) {
    return e.what();
  }
  return "";
}

}  // namespace

// Takes the names from TableCheck itself, so a table added to that list is covered here at once
// and needs a shipped JSON file of the same name.
TEST(TableCheck, ShippedTablesPass) {
  for (const std::string& t : TableCheck::TableNames()) EXPECT_NO_THROW(TableCheck::CheckTableText(t, Shipped(t))) << t;
}

// Each row breaks one thing in an otherwise shipped table, so the message can only come from that
// edit. The rows reach into records such as "3" or "r_gift" by id, and those ids must stay in the
// shipped tables: indexing an absent key would create a new entry instead of editing a real one.
TEST(TableCheck, RefusesStructurallyWrongTables) {
  // The message is a fragment to be found somewhere in the refusal, which is why many rows leave
  // out the table name and start at the id.
  struct Case {
    const char* table;
    std::function<void(ojson&)> edit;
    const char* message;
  } cases[] = {
      {"line", [](ojson& j) { j = ojson::object(); }, "table 'line': has no records"},
      {"line", [](ojson& j) { j["3"].erase("reel_3"); }, "table 'line', id '3': member 'reel_3' is missing"},
      {"line", [](ojson& j) { j["3"]["reel_5"] = 5; }, "id '3': member 'reel_5' is outside [0, 4]"},
      {"reward", [](ojson& j) { j["r_gift"]["count"] = ojson::array(); }, "id 'r_gift': member 'count' must be"},
      {"reward", [](ojson& j) { j["r_gift"]["weight_list"] = ojson::array(); },
       "id 'r_gift': member 'weight_list' must be a non-empty list"},
      {"reward", [](ojson& j) { j["r_gift"]["count"] = {5, 2}; }, "member 'count' has min above max"},
      {"symbol_reward", [](ojson& j) { j["sr_1001_3"]["reward"] = ojson::array(); },
       "id 'sr_1001_3': member 'reward' must be a non-empty list"},
      {"line_count", [](ojson& j) { j["lc_0"]["weight_factor"] = {{0}}; },
       "id 'lc_0': member 'weight_factor' row 0 is not a [threshold, value] pair"},
      {"bingo_line", [](ojson& j) { j["1"]["pos_2"] = {7, 0}; }, "id '1': member 'pos_2' must be a cell"},
      {"bingo_line", [](ojson& j) { j["1"].erase("weight"); }, "id '1': member 'weight' is missing"},
      {"train_carring", [](ojson& j) { j["1"]["type"] = "9"; }, "id '1': member 'type' must be one of"},
      {"weight", [](ojson& j) { j["w_coin_money"]["weight_attenuation"][0]["val"] = {{0, "x"}}; },
       "id 'w_coin_money.weight_attenuation': member 'val' row 0"},
      {"const_value", [](ojson& j) { j["big_win"]["value"] = "NaN"; }, "id 'big_win': value 'NaN' is not"},
      {"const_value", [](ojson& j) { j["mega_win"]["value"] = "inf"; }, "id 'mega_win': value 'inf'"},
      {"const_value", [](ojson& j) { j["bet_list"]["value"] = "1000,-1000"; }, "id 'bet_list': value '-1000' is outside"},
      {"const_value", [](ojson& j) { j["bet_list"]["value"] = "1000,1e20"; }, "id 'bet_list': value '1e20' is outside"},
      {"const_value", [](ojson& j) { j["new_rewards"]["value"] = "12abc"; }, "id 'new_rewards': value '12abc' is not a number"},
      {"const_value", [](ojson& j) { j["grand_1"]["value"] = "5000"; }, "id 'grand_1': value is above the one of 'grand_2'"},
      {"const_value", [](ojson& j) { j.erase("cash_out_lv"); }, "id 'cash_out_lv': the setting is missing"},
      {"const_value", [](ojson& j) { j["free_spin"]["value"] = "[[3]]"; }, "id 'free_spin'"},
      {"const_value", [](ojson& j) { j.erase("big_win"); }, "id 'big_win': the setting is missing"},
      {"const_value", [](ojson& j) { j.erase("mega_win"); }, "id 'mega_win': the setting is missing"},
      {"const_value", [](ojson& j) { j.erase("free_spin"); }, "id 'free_spin': the setting is missing"},
      {"const_value", [](ojson& j) { j["bet_list"]["value"] = ""; }, "id 'bet_list'"},
      {"const_value", [](ojson& j) { j["bet_list"]["value"] = "ten,twenty"; }, "id 'bet_list'"},
      {"const_value", [](ojson& j) { j["bingo_time"]["value"] = "[7,4]"; }, "id 'bingo_time'"},
      {"item", [](ojson& j) { j["1"] = 5; }, "table 'item', id '1': the record is not a JSON object"},
      // Numbers the record's whole-number fields cannot hold (found by fuzzing).
      {"line", [](ojson& j) { j["3"]["normal_weight"] = 1e100; }, "table 'line', id '3': number 1e+100 is not a whole"},
      {"line", [](ojson& j) { j["3"]["free_weight"] = 4294967296LL; }, "table 'line', id '3': number 4294967296 is out"},
      {"symbol_reward", [](ojson& j) { j["sr_1001_3"]["rate"] = 1e300; }, "id 'sr_1001_3': member 'rate' is outside"},
  };
  for (const Case& c : cases) {
    // The edited table goes back to text because the check starts from text. Numbers are therefore
    // compared as printed: 1e100 is written out as 1e+100, the form the expected message holds.
    // The edit also runs outside Refusal, so an edit that throws is not taken for a refusal.
    std::string text = Edited(c.table, c.edit).dump();
    std::string why = Refusal([&] { TableCheck::CheckTableText(c.table, text); });
    // A table that is wrongly accepted leaves an empty reason, in which no fragment is found, so
    // this one check covers both a missing refusal and a wrong message.
    EXPECT_NE(why.find(c.message), std::string::npos) << c.table << ": '" << why << "' lacks '" << c.message << "'";
  }
}

// References between tables: checked by CheckAll on a fresh world's tables.
class TableReferences : public WorldTest {
 protected:
  // Builds a separate world for each edit, so an override ends with the call and does not reach
  // the next check. The order matters: the scene load adds the core services, then the override
  // replaces the table text, and only then does the lambda ask for the current config, while the
  // world is still alive. The message is returned by value and outlives that world.
  std::string CheckWith(const std::string& table, const std::function<void(ojson&)>& edit) {
    engine::World w;
    w.RegisterScene("S", [](engine::World& ww, engine::Node* root) { core::AddCoreServices(ww, root); });
    w.LoadSceneNow("S");
    w.resources().OverrideText("config/" + table, Edited(table, edit).dump());
    return Refusal([&] { TableCheck::CheckAll(ConfigMgr::Current()); });
  }
};

TEST_F(TableReferences, IdsThatNameNothingAndCyclesAreRefused) {
  // The baseline: with no edit the references hold, so the refusals below are caused by their
  // edits.
  EXPECT_EQ(Refusal([&] { TableCheck::CheckAll(ConfigMgr::Current()); }), "");
  // The list keeps a valid shape with one string in it, so the structural checks have nothing to
  // refuse and only the reference is wrong.
  EXPECT_NE(CheckWith("reward", [](ojson& j) { j["r_gift"]["weight_list"] = {"w_nowhere"}; })
                .find("table 'reward', id 'r_gift': member 'weight_list' names weight 'w_nowhere'"),
            std::string::npos);
  EXPECT_NE(CheckWith("weight", [](ojson& j) { j["w_coin_money"]["itemid"] = "999"; })
                .find("table 'weight', id 'w_coin_money': member 'itemid' names item '999'"),
            std::string::npos);
  EXPECT_NE(CheckWith("const_value", [](ojson& j) { j["gift_reward_id"]["value"] = "r_none"; })
                .find("id 'gift_reward_id': names reward 'r_none'"),
            std::string::npos);
  EXPECT_NE(CheckWith("item", [](ojson& j) { j["1"]["reward_convert"] = "r_nowhere"; })
                .find("member 'reward_convert' names reward 'r_nowhere'"),
            std::string::npos);
  // Gold (item "1") turns into the gold egg reward, whose weight pays item
  // "1" again: a cycle.
  ojson weights = ojson::parse(Shipped("weight"));
  // Searches the shipped tables for a reward that pays item "1" instead of naming one, so the test
  // survives changes to the content. If several match, the last one is kept; each of them would
  // close the cycle equally well.
  std::string goldReward;
  ojson rewards = ojson::parse(Shipped("reward"));
  for (auto it = rewards.begin(); it != rewards.end(); ++it)
    for (auto& wid : it.value()["weight_list"])
      if (weights[wid.get<std::string>()]["itemid"] == "1") goldReward = it.key();
  // Stops here if no shipped reward pays gold any more, since the next edit needs a real reward to
  // point to.
  ASSERT_FALSE(goldReward.empty());
  EXPECT_NE(CheckWith("item", [&](ojson& j) { j["1"]["reward_convert"] = goldReward; })
                .find("member 'reward_convert' forms a cycle"),
            std::string::npos);
}
