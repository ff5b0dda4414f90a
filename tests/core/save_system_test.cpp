/*
 * Checks how SaveSystem keeps values by writing through it and reading the preferences store
 * behind it, or by planting values in the store and reading them back through it. The two views
 * together show the stored form, the remembered reads and the fallback to a default. The fixture
 * tests share the world's services, while the last test builds two worlds in turn over one SQLite
 * file to show that values outlast the world that wrote them.
 */
#include "core/save_system.h"

#include <gtest/gtest.h>

#include "core/config_mgr.h"
#include "core/services.h"
#include "engine/log.h"
#include "engine/sqlite_prefs.h"
#include "platform/save_keys.h"
#include "support/temp_dir.h"
#include "support/world_fixture.h"

namespace {

// The macro below lists the fields in the order the expected JSON has them, and the defaulted
// comparison lets a loaded board be checked whole.
struct Board {
  int x = 0;
  std::string name;
  std::vector<int> cells;
  bool operator==(const Board&) const = default;
};
EGGLINE_RECORD(Board, x, name, cells)

class SaveSystemTest : public WorldTest {
 protected:
  SaveSystem& save() { return *SaveSystem::instance(); }
};

TEST_F(SaveSystemTest, ValuesAreStoredInTheFormOfTheirKind) {
  save().Save("i", 7);
  save().Save("b", true);
  save().Save("f", 2.5f);
  save().Save("s", "text");
  save().Save("l", int64_t{1'766'400'000'123});
  save().SaveObject("o", Board{3, "b", {1, 2}});
  using V = engine::PreferencesStore::Value;
  EXPECT_EQ(*prefs().Find("i"), V{7});
  // A bool takes the integer form, which is why the next test can plant 1 and 2 with SetInt.
  EXPECT_EQ(*prefs().Find("b"), V{1});
  EXPECT_EQ(*prefs().Find("f"), V{2.5f});
  EXPECT_EQ(*prefs().Find("s"), V{std::string("text")});
  // 1766400000123 does not fit in 32 bits (at most 2147483647), so a long is kept as decimal text.
  EXPECT_EQ(*prefs().Find("l"), V{std::string("1766400000123")});
  EXPECT_EQ(*prefs().Find("o"), V{std::string(R"({"x":3,"name":"b","cells":[1,2]})")});
}

TEST_F(SaveSystemTest, BoolIsTrueOnlyForAStoredOne) {
  save().Save("yes", true);
  save().Save("no", false);
  prefs().SetInt("two", 2);
  prefs().SetInt("one", 1);
  EXPECT_TRUE(save().LoadBool("yes"));
  // The default is the opposite of the expected answer, so a false here must come from the stored
  // value. The same holds for "two".
  EXPECT_FALSE(save().LoadBool("no", true));
  EXPECT_FALSE(save().LoadBool("two", true));
  EXPECT_TRUE(save().LoadBool("one"));
  EXPECT_TRUE(save().LoadBool("missing", true));
}

TEST_F(SaveSystemTest, FirstReadFixesTheDefaultUntilTheKeyIsWritten) {
  EXPECT_EQ(save().LoadInt("n", 5), 5);
  // Nothing is stored yet, but the first read has remembered 5, so the new default of 7 is
  // ignored. A Save replaces the remembered value.
  EXPECT_EQ(save().LoadInt("n", 7), 5);
  EXPECT_EQ(save().LoadStr("s", "first"), "first");
  EXPECT_EQ(save().LoadStr("s", "second"), "first");
  save().Save("n", 9);
  EXPECT_EQ(save().LoadInt("n", 5), 9);
  EXPECT_EQ(save().LoadInt("n", 7), 9);
  // The kinds have separate caches: the same key read as bool is its own entry.
  EXPECT_FALSE(save().LoadBool("n"));
}

TEST_F(SaveSystemTest, ObjectsFallBackToTheDefaultWhenEmptyOrBroken) {
  // It differs from a plain Board{} in x and name, so falling back to an empty board would be
  // noticed.
  const Board def{-1, "default", {}};
  const Board saved{4, "four", {1, 2, 3}};
  save().SaveObject("board", saved);
  EXPECT_EQ(save().LoadObject("board", def), saved);

  // The array and the null are valid JSON but no object, and in the fourth text only x has the
  // wrong type. Even then the whole default comes back, not a partly filled board.
  struct Case {
    const char* stored;
  } cases[] = {{""}, {"{broken"}, {"[1,2]"}, {R"({"x":"not a number"})"}, {"null"}};
  for (const Case& c : cases) {
    save().Save("board", c.stored);
    EXPECT_EQ(save().LoadObject("board", def), def) << c.stored;
  }
  const Board* none = nullptr;
  save().SaveObject("board", none);
  // The "?" would show up if the key were absent, so a null object is stored as empty text and not
  // removed.
  EXPECT_EQ(prefs().GetString("board", "?"), "");
  EXPECT_EQ(save().LoadObject("board", def), def);
  save().SaveObject("board2", nullptr);
  EXPECT_EQ(prefs().GetString("board2", "?"), "");
}

TEST_F(SaveSystemTest, ForeignTextUnderALongKeyReadsAsTheDefault) {
  int i = 0;
  for (const char* foreign : {"12abc", "", "99999999999999999999", " 5", "1.5"}) {
    // Each text gets a key of its own, so a value remembered for one case cannot answer the next.
    std::string key = "ts" + std::to_string(i++);
    prefs().SetString(key, foreign);
    engine::LogCapture logs;
    EXPECT_EQ(save().LoadLong(key, -1), -1) << foreign;
    EXPECT_TRUE(logs.Contains("not a whole number")) << foreign;
  }
  prefs().SetString("neg", "-42");
  EXPECT_EQ(save().LoadLong("neg"), -42);
}

TEST_F(SaveSystemTest, DeleteAllDataEmptiesStoreAndCaches) {
  save().Save("i", 3);
  save().Save("b", true);
  save().Save("f", 1.5f);
  save().Save("s", "x");
  save().Save("l", int64_t{5});
  EXPECT_EQ(save().LoadInt("i"), 3);  // cached
  save().DeleteAllData();
  EXPECT_TRUE(prefs().Snapshot().empty());
  // A cache entry that survived would still answer 3.
  EXPECT_EQ(save().LoadInt("i", 11), 11);
  EXPECT_FALSE(save().LoadBool("b"));
  EXPECT_EQ(save().LoadFloat("f", 0.25f), 0.25f);
  EXPECT_EQ(save().LoadStr("s", "d"), "d");
  EXPECT_EQ(save().LoadLong("l", -1), -1);
}

// A millisecond time stamp outside the 32-bit range survives a restart of
// the game on the same profile file exactly.
TEST(SaveSystemRestart, LongBeyond32BitsSurvivesANewStore) {
  TempDir dir;
  const auto file = dir.path / "prefs.sqlite";
  const int64_t stamp = 1'766'400'000'123;
  // Odd and far above 2^53 in size, so a double could not hold it exactly.
  const int64_t negative = -9'000'000'000'000'000'001;
  auto run = [&](auto body) {
    engine::World world;
    // The store is set before the scene loads, because loading it adds the core services.
    world.SetPrefs(engine::SqlitePreferences::Open(file));
    world.RegisterScene("Main", [](engine::World& w, engine::Node* root) { core::AddCoreServices(w, root); });
    world.LoadSceneNow("Main");
    body(*SaveSystem::instance());
    world.Step(1.f / 60);
  };
  run([&](SaveSystem& s) {
    s.Save(SaveKeys::Abctrl_LastGameEnterInterTime, stamp);
    s.Save("neg", negative);
  });
  run([&](SaveSystem& s) {
    EXPECT_EQ(s.LoadLong(SaveKeys::Abctrl_LastGameEnterInterTime), stamp);
    EXPECT_EQ(s.LoadLong("neg"), negative);
    EXPECT_EQ(s.LoadLong(SaveKeys::FirstStartUpAppTime, -1), -1);
  });
}

}  // namespace
