/*
 * Checks how JSON config tables are loaded, cached and searched. Most tests put a table's text
 * into the world's resources in place of a file, then load it through ConfigMgr as a keyed or list
 * table of a record type. A loaded table stays cached under its name, so an override has to come
 * before the first GetConfig of that name or be followed by LoadConfig. Caching is seen through
 * equal pointers and the parse counter. The last two tests look rows up through ExcelReader, first
 * in made-up tables and then in the shipped ones.
 */
#include <algorithm>
#include <cmath>
#include "core/config_mgr.h"

#include <gtest/gtest.h>

#include <fstream>

#include "economy/excel_reader.h"
#include "engine/resources.h"
#include "support/temp_dir.h"
#include "support/world_fixture.h"

namespace {

struct Row {
  std::string id;
  int weight = 0;
  std::vector<std::vector<float>> weight_factor;
};
EGGLINE_RECORD(Row, id, weight, weight_factor)

struct OtherRow {
  // An id alone would also fit the JSON used for Row, so when the cache test gets null for this
  // type, the type is the cause and not the text.
  std::string id;
};
EGGLINE_RECORD(OtherRow, id)

class ConfigMgrTest : public WorldTest {
 protected:
  ConfigMgr& config() { return *ConfigMgr::instance(); }
  // The name carries no extension here, while a table in the data directory is a .json file under
  // config.
  void Table(const std::string& name, std::string text) {
    world.resources().OverrideText("config/" + name, std::move(text));
  }
  // The message of the ContentError thrown by loading `name` as T.
  template <class T>
  std::string ErrorOf(const std::string& name) {
    try {
      config().GetConfig<T>(name);
    } catch (const ContentError& e) {
      return e.what();
    }
    // This text contains none of the parts the tests look for, so a load that succeeds by mistake
    // fails the check and shows up in its output.
    return "(no error)";
  }
};

TEST_F(ConfigMgrTest, KeyedTableKeepsFileOrderAndDropsTheNullRow) {
  // The order b, a, c is neither ascending nor descending, so sorting by id in either direction
  // would fail the check.
  Table("rows", R"({"b": {"id": "b", "weight": 2, "weight_factor": [[0, 1], [10, 1.5]]},
                    "null": {"id": "null"},
                    "a": {"id": "a", "weight": 1},
                    "c": {"id": "c"}})");
  const auto* t = config().GetConfig<KeyedTable<Row>>("rows");
  ASSERT_NE(t, nullptr);
  std::vector<std::string> ids;
  for (const auto& [id, row] : *t) ids.push_back(id);
  EXPECT_EQ(ids, (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_FALSE(t->Has("null"));
  EXPECT_EQ(t->Get("b").weight_factor, (std::vector<std::vector<float>>{{0, 1}, {10, 1.5f}}));
  EXPECT_EQ(t->Get("c").weight, 0);  // missing member keeps its default
  // The message is needed as well as the throw: it must name both the table and the id that was
  // asked for.
  try {
    t->Get("zz");
    FAIL() << "missing id found";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("table 'rows', id 'zz'"), std::string::npos) << e.what();
  }
}

TEST_F(ConfigMgrTest, TableIsParsedOnceAndOtherRecordTypesGetNull) {
  Table("once", R"({"a": {"id": "a"}})");
  // The counter is static and may already have been raised by earlier tests in the same process,
  // so only differences from this value mean anything.
  int before = ConfigMgr::ParseCount();
  const auto* first = config().GetConfig<KeyedTable<Row>>("once");
  const auto* second = ConfigMgr::GetConfig_S<KeyedTable<Row>>("once");
  EXPECT_EQ(first, second);
  EXPECT_EQ(ConfigMgr::ParseCount(), before + 1);
  // A cached table asked for with another record type, or as a list instead of a keyed table,
  // gives null. It neither throws, parses again nor pushes out the cached table, as the next two
  // checks show.
  EXPECT_EQ(config().GetConfig<KeyedTable<OtherRow>>("once"), nullptr);
  EXPECT_EQ(config().GetConfig<ListTable<Row>>("once"), nullptr);
  EXPECT_EQ(config().GetConfig<KeyedTable<Row>>("once"), first);
  EXPECT_EQ(ConfigMgr::ParseCount(), before + 1);

  // LoadConfig re-reads and replaces.
  Table("once", R"({"x": {"id": "x"}, "y": {"id": "y"}})");
  // The new text alone changes nothing for GetConfig; this call parses it, which makes the count
  // before + 2. The older pointers are not used past this point because their table has been
  // replaced.
  const auto* reloaded = config().LoadConfig<KeyedTable<Row>>("once");
  EXPECT_EQ(ConfigMgr::ParseCount(), before + 2);
  EXPECT_EQ(reloaded->size(), 2u);
  EXPECT_EQ(config().GetConfig<KeyedTable<Row>>("once"), reloaded);
}

// Tables from the data directory are cached for the process: a second world
// gets the same object without parsing again.
TEST(ConfigMgrProcessCache, SharedAcrossWorlds) {
  TempDir data;
  std::filesystem::create_directories(data.path / "config");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before anything reads it.
  std::ofstream(data.path / "config" / "cache_probe.json") << R"([{"id": "p"}])";
  auto oldDir = engine::Resources::DataDir();
  engine::Resources::SetDataDir(data.path);
  // The world dies when the lambda returns, yet the caller goes on using the pointer. That works
  // only because the table belongs to the process-wide cache and not to the world.
  auto load = [] {
    engine::World world;
    world.RegisterScene("S", [](engine::World& w, engine::Node* root) { core::AddCoreServices(w, root); });
    world.LoadSceneNow("S");
    return ConfigMgr::GetConfig_S<ListTable<OtherRow>>("cache_probe");
  };
  int before = ConfigMgr::ParseCount();
  const auto* a = load();
  const auto* b = load();
  // The data directory is static state, so it is put back before the checks: a failing ASSERT
  // leaves the test at once and would pass the temporary directory on to later tests.
  engine::Resources::SetDataDir(oldDir);
  EXPECT_EQ(a, b);
  // Two null pointers would also compare equal above, so this check is needed before the row is
  // read.
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->rows.at(0).id, "p");
  EXPECT_EQ(ConfigMgr::ParseCount(), before + 1);
}

TEST_F(ConfigMgrTest, ContentFaultsNameTheTableAndTheRecord) {
  Table("broken", R"({"a": {"id": "a",)");
  Table("badfield", R"({"a": {"id": "a"}, "b": {"id": "b", "weight": "heavy"}})");
  // List rows have no key, so the message gives the position counted from zero: the fault is in
  // the second row, which is reported as '#1'.
  Table("badrow", R"([{"id": "a"}, {"id": "b", "weight": [1]}])");
  // These two tables are well-formed JSON of the wrong outer shape for the type they are loaded
  // as: an array for a keyed table, then an object for a list.
  Table("shape", R"([{"id": "a"}])");
  Table("listshape", R"({"a": {"id": "a"}})");
  struct Case {
    std::string message;
    std::vector<std::string> expected;
  } cases[] = {
      {ErrorOf<KeyedTable<Row>>("absent"), {"'absent'", "not found"}},
      {ErrorOf<KeyedTable<Row>>("broken"), {"'broken'", "malformed JSON at byte"}},
      {ErrorOf<KeyedTable<Row>>("badfield"), {"table 'badfield', id 'b'"}},
      {ErrorOf<ListTable<Row>>("badrow"), {"table 'badrow', id '#1'"}},
      {ErrorOf<KeyedTable<Row>>("shape"), {"'shape'", "expected a JSON object"}},
      {ErrorOf<ListTable<Row>>("listshape"), {"'listshape'", "expected a JSON array"}},
  };
  for (const Case& c : cases)
    for (const std::string& part : c.expected) EXPECT_NE(c.message.find(part), std::string::npos) << c.message;

  // Nothing was cached: once the table is fixed it loads.
  Table("badfield", R"({"a": {"id": "a"}, "b": {"id": "b", "weight": 3}})");
  ASSERT_NE(config().GetConfig<KeyedTable<Row>>("badfield"), nullptr);
  EXPECT_EQ(config().GetConfig<KeyedTable<Row>>("badfield")->Get("b").weight, 3);
}

TEST_F(ConfigMgrTest, ExcelReaderFindsTheFirstMatchingRecordOrNull) {
  // PayPal appears twice, with types 2 and 3, so the type found tells which row won. The later
  // rows leave out members, which a record allows.
  Table("exchangeTools", R"([
    {"redeem_type": 1, "type": 2, "amount": 50, "exchangeRate": 0.5, "icon": "pp", "name": "PayPal",
     "withdrawAmount": 10, "leftTimeId": "t1", "withdrawIcon": "w1"},
    {"redeem_type": 1, "type": 3, "amount": 100, "name": "PayPal"},
    {"type": 4, "name": "Amazon"}])");
  Table("game_exchange", R"([
    {"gameName": "Phone", "type": 1001, "amount": 1, "icon": "i", "frame": "f"},
    {"gameName": "Watch", "type": 1002, "amount": 2},
    {"gameName": "Phone again", "type": 1001}])");
  const ExchangeToolsTable* tools = &ExcelReader::ExchangeToolsConfig();
  const ExchangeTools* pp = ExcelReader::GetExchagneToolsByTypeId(tools, "PayPal");
  ASSERT_NE(pp, nullptr);
  EXPECT_EQ(pp->type, 2);
  EXPECT_EQ(pp->exchangeRate, 0.5f);
  EXPECT_EQ(pp->withdrawAmount, 10);
  EXPECT_EQ(pp->leftTimeId, "t1");
  EXPECT_EQ(pp->withdrawIcon, "w1");
  EXPECT_EQ(ExcelReader::GetExchagneToolsByTypeId(tools, "Amazon")->type, 4);
  // Names are compared with regard to case. A miss and a null table both give null and no
  // exception.
  EXPECT_EQ(ExcelReader::GetExchagneToolsByTypeId(tools, "paypal"), nullptr);
  EXPECT_EQ(ExcelReader::GetExchagneToolsByTypeId(nullptr, "PayPal"), nullptr);

  const GameExchangeTable* prizes = &ExcelReader::GameExchangeConfig();
  // Types 1001 at both ends of the table make the first match visible: Phone, not Phone again.
  EXPECT_EQ(ExcelReader::GetExchagneObjectByTypeId(prizes, 1001)->gameName, "Phone");
  EXPECT_EQ(ExcelReader::GetExchagneObjectByTypeId(prizes, 1002)->amount, 2);
  EXPECT_EQ(ExcelReader::GetExchagneObjectByTypeId(prizes, 9), nullptr);
  EXPECT_EQ(ExcelReader::GetExchagneObjectByTypeId(nullptr, 1001), nullptr);
}

// Each shipped cash-out row, as loaded, writes back to the row in the file:
// every member has a field of the same name and type (a misspelt or missing
// member would keep the field's default and differ here), and the look-ups
// find the first row of a name or type.
TEST_F(ConfigMgrTest, ShippedCashOutTablesFitTheirRecords) {
  // Reads the file without ConfigMgr, so the loaded rows are compared with an independent reading.
  auto fileRows = [](const char* table) {
    std::ifstream in(std::string(EGGLINE_TEST_DATA_DIR) + "/config/" + table + ".json");
    return nlohmann::ordered_json::parse(in);
  };
  // Equal member counts, together with every file member being found in the loaded row, mean that
  // both have the same members. A failing ASSERT leaves only this lambda, so the caller's loop
  // goes on with the next row.
  auto sameRow = [](const nlohmann::ordered_json& loaded, const nlohmann::ordered_json& file, size_t i) {
    ASSERT_TRUE(file.is_object()) << i;
    EXPECT_EQ(loaded.size(), file.size()) << "row " << i << ": " << file.dump() << " vs " << loaded.dump();
    for (auto it = file.begin(); it != file.end(); ++it) {
      ASSERT_TRUE(loaded.contains(it.key())) << "row " << i << " member '" << it.key() << "' has no field";
      const auto& v = loaded[it.key()];
      if (it.value().is_number()) {
        ASSERT_TRUE(v.is_number()) << it.key();
        // Float fields cannot hold most decimals exactly, so the tolerance grows with the value:
        // 1e-6 up to 1, and 0.05 for 50000.
        EXPECT_NEAR(v.get<double>(), it.value().get<double>(), 1e-6 * std::max(1.0, std::abs(it.value().get<double>())))
            << "row " << i << " member '" << it.key() << "'";
      } else {
        EXPECT_EQ(v, it.value()) << "row " << i << " member '" << it.key() << "'";
      }
    }
  };
  const ExchangeToolsTable& tools = ExcelReader::ExchangeToolsConfig();
  nlohmann::ordered_json toolRows = fileRows("exchangeTools");
  ASSERT_EQ(tools.size(), toolRows.size());
  for (size_t i = 0; i < tools.size(); ++i) {
    sameRow(nlohmann::ordered_json(tools[i]), toolRows[i], i);
    // Row i matches itself, so the search stops at i at the latest and needs no bound. Comparing
    // addresses below, not contents, tells apart two rows that happen to be alike.
    size_t first = 0;
    while (tools[first].name != tools[i].name) ++first;
    EXPECT_EQ(ExcelReader::GetExchagneToolsByTypeId(&tools, tools[i].name), &tools[first]) << i;
  }
  EXPECT_EQ(ExcelReader::GetExchagneToolsByTypeId(&tools, "no such name"), nullptr);
  const GameExchangeTable& prizes = ExcelReader::GameExchangeConfig();
  nlohmann::ordered_json prizeRows = fileRows("game_exchange");
  ASSERT_EQ(prizes.size(), prizeRows.size());
  for (size_t i = 0; i < prizes.size(); ++i) {
    sameRow(nlohmann::ordered_json(prizes[i]), prizeRows[i], i);
    size_t first = 0;
    while (prizes[first].type != prizes[i].type) ++first;
    EXPECT_EQ(ExcelReader::GetExchagneObjectByTypeId(&prizes, prizes[i].type), &prizes[first]) << i;
  }
}

}  // namespace
