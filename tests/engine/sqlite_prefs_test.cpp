/*
 * Runs SqlitePreferences against a real file and checks what survives a reopen. A store shows its
 * own writes at once, while a second connection sees them only after a commit. The tests reach
 * that commit in four ways: CommitFrame, a world step, World::Shutdown and the destruction of the
 * store. Reopen gives each check a new connection, so it reads the file and not the memory of the
 * writer.
 */
#include "engine/sqlite_prefs.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/world.h"
#include "support/temp_dir.h"

namespace {
using engine::SqlitePreferences;

class SqlitePrefsTest : public ::testing::Test {
 protected:
  // May be called while another store on the same file is still open; the commit tests use this to
  // look at the file from outside.
  std::unique_ptr<SqlitePreferences> Reopen() { return SqlitePreferences::Open(dir.path / "prefs.sqlite"); }
  TempDir dir;
};

TEST_F(SqlitePrefsTest, ValuesKeepTheirKindAcrossReopen) {
  const std::string text = "héllo \"world\"\n{\"a\":[1,2]}";
  {
    auto s = Reopen();
    s->SetInt("min", INT_MIN);
    s->SetInt("max", INT_MAX);
    s->SetFloat("tenth", 0.1f);
    s->SetFloat("neg", -12345.678f);
    s->SetString("text", text);
    s->SetString("empty", "");
    // The explicit length keeps the NUL and the "b" after it, which a plain C string would lose.
    s->SetString("nul", std::string("a\0b", 3));
    s->CommitFrame();
  }
  auto s = Reopen();
  EXPECT_EQ(s->GetInt("min"), INT_MIN);
  EXPECT_EQ(s->GetInt("max"), INT_MAX);
  // Each float widens to a double without loss, so narrowing it again gives the same float and an
  // exact comparison is right.
  EXPECT_EQ(s->GetFloat("tenth"), 0.1f);  // bit-exact through REAL
  EXPECT_EQ(s->GetFloat("neg"), -12345.678f);
  EXPECT_EQ(s->GetString("text"), text);
  EXPECT_TRUE(s->HasKey("empty"));
  EXPECT_EQ(s->GetString("empty", "def"), "");
  EXPECT_EQ(s->GetString("nul"), std::string("a\0b", 3));
  // Another kind than the stored one reads as the default.
  EXPECT_EQ(s->GetString("max", "def"), "def");
  EXPECT_EQ(s->GetInt("tenth", 7), 7);
  EXPECT_EQ(s->GetFloat("min", 2.5f), 2.5f);
  // Seven keys were written; the reads that fell back to a default must not have added or removed
  // one.
  EXPECT_EQ(s->Snapshot().size(), 7u);
}

TEST_F(SqlitePrefsTest, ReadsSeeWritesAtOnceButTheFileOnlyAtTheFrameCommit) {
  engine::World world;
  world.SetPrefs(Reopen());
  // The cast is valid because SetPrefs was given a SqlitePreferences just above.
  auto& prefs = static_cast<SqlitePreferences&>(world.prefs());
  prefs.SetInt("a", 1);
  prefs.SetString("b", "two");
  EXPECT_EQ(prefs.GetInt("a"), 1);
  EXPECT_EQ(prefs.GetString("b"), "two");
  EXPECT_FALSE(Reopen()->HasKey("a"));  // another connection sees the last commit
  world.Step(1.f / 60);
  EXPECT_EQ(prefs.pendingChanges(), 0u);
  auto peek = Reopen();
  EXPECT_EQ(peek->GetInt("a"), 1);
  EXPECT_EQ(peek->GetString("b"), "two");
}

TEST_F(SqlitePrefsTest, DeletionsAndOverwritesWithinAndAcrossFrames) {
  {
    auto s = Reopen();
    s->SetInt("gone", 1);
    s->SetInt("kind", 1);
    s->SetInt("keep", 1);
    s->CommitFrame();
    s->DeleteKey("gone");
    EXPECT_FALSE(s->HasKey("gone"));
    // Replaces a committed integer with text, so the stored kind has to change along with the
    // value.
    s->SetString("kind", "now text");
    s->SetInt("fresh", 5);
    s->DeleteKey("fresh");  // written and deleted in one frame
    // Deleting a key that does not exist must be harmless.
    s->DeleteKey("never");
    s->CommitFrame();
  }
  {
    auto s = Reopen();
    EXPECT_FALSE(s->HasKey("gone"));
    EXPECT_FALSE(s->HasKey("fresh"));
    EXPECT_EQ(s->GetString("kind"), "now text");
    EXPECT_EQ(s->GetInt("keep"), 1);
    // Erase everything, then write again in the same frame.
    s->DeleteAll();
    s->SetInt("after", 3);
    // Order within the frame counts: DeleteAll drops the earlier keys but not "after", which is
    // written later.
    EXPECT_EQ(s->Snapshot().size(), 1u);
    s->CommitFrame();
    s->SetInt("gone", 9);
    s->DeleteKey("gone");
  }  // closing commits the pending frame
  auto s = Reopen();
  EXPECT_EQ(s->Snapshot(), (std::unordered_map<std::string, engine::PreferencesStore::Value>{{"after", 3}}));
}

TEST_F(SqlitePrefsTest, WorldShutdownFlushesTheLastWrites) {
  {
    engine::World world;
    world.SetPrefs(Reopen());
    world.Step(0.016f);
    world.prefs().SetInt("quit", 42);  // outside a frame, e.g. from the quit handler
    // No step follows the write, so Shutdown has to commit it. The check runs before the world is
    // destroyed, so the destructor cannot be what saved the value.
    world.Shutdown();
    EXPECT_EQ(Reopen()->GetInt("quit"), 42);
  }
}

TEST_F(SqlitePrefsTest, UnusableFilesAreReported) {
  // A directory where the database should be: not corrupt, just unusable.
  std::filesystem::create_directory(dir.path / "prefs.sqlite");
  // Handlers are tried in order, so the corrupt error is listed first and cannot be taken for the
  // general one.
  try {
    Reopen();
    FAIL() << "opened a directory";
  } catch (const engine::PrefsCorruptError&) {
    FAIL() << "a directory is not a damaged database";
  } catch (const engine::PrefsError& e) {
    EXPECT_NE(std::string(e.what()).find("prefs.sqlite"), std::string::npos) << e.what();
  }
}

}  // namespace
