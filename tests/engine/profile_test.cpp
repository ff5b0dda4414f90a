/*
 * Checks where a Profile puts its directory, how it keeps a second opener out and how it recovers
 * from a prefs.sqlite it cannot use. Tests work in a TempDir, and the first also steers the
 * default path through environment variables that EnvVar puts back at scope exit. The entries of
 * kDamages each write one kind of bad file before the recovery test opens the profile. Lifetimes
 * matter here: the holder of a directory has to be gone before the same directory can be opened
 * again, hence the inner blocks and the reset().
 */
#include "engine/profile.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "engine/log.h"
#include "support/temp_dir.h"

namespace {
namespace fs = std::filesystem;
using engine::Profile;
using engine::ProfileError;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Sets an environment variable for the scope of a test.
class EnvVar {
 public:
  // A null value removes the variable for the scope instead of setting it.
  EnvVar(const char* name, const char* value) : name_(name) {
    // The setenv below may overwrite what getenv points to, so the old value is copied first. old_
    // stays empty if the variable was not set, which the destructor tells apart from a variable
    // set to an empty string.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~EnvVar() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass string literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(ProfileTest, DirectoryComesFromTheOptionElseXdgDataHome) {
  TempDir tmp;
  {
    EnvVar xdg("XDG_DATA_HOME", tmp.path.c_str());
    EXPECT_EQ(Profile::DefaultDir(), tmp.path / "eggline");
    Profile p = Profile::Open();
    EXPECT_EQ(p.dir(), tmp.path / "eggline");
    EXPECT_TRUE(fs::exists(tmp.path / "eggline" / "prefs.sqlite"));
  }
  {
    // HOME is fixed so that the fallback path is predictable. An empty and a relative
    // XDG_DATA_HOME must both be ignored in favour of it.
    EnvVar home("HOME", "/home/player");
    for (const char* unusable : {"", "relative/dir"}) {
      EnvVar xdg("XDG_DATA_HOME", unusable);
      EXPECT_EQ(Profile::DefaultDir(), fs::path("/home/player/.local/share/eggline")) << unusable;
    }
  }
  Profile given = Profile::Open(tmp.path / "a" / "b");  // created with its parents
  EXPECT_EQ(given.prefsFile(), tmp.path / "a" / "b" / "prefs.sqlite");
  given.store().SetInt("x", 1);
}

TEST(ProfileTest, SecondOpenOfTheSameProfileIsRefusedUntilTheFirstCloses) {
  TempDir tmp;
  // The temporary Profile is gone after this statement, so from here on only the store can be
  // holding the lock.
  auto first = Profile::Open(tmp.path).TakeStore();  // the lock travels with the store
  first->SetInt("owner", 1);
  try {
    Profile::Open(tmp.path);
    FAIL() << "second open succeeded";
  } catch (const ProfileError& e) {
    std::string msg = e.what();
    EXPECT_NE(msg.find("is in use by another Eggline process"), std::string::npos) << msg;
    EXPECT_NE(msg.find(tmp.path.string()), std::string::npos) << msg;
    // The message names the process that holds the lock, which is this one because both opens
    // happen here.
    EXPECT_NE(msg.find("pid " + std::to_string(::getpid())), std::string::npos) << msg;
  }
  // Nothing committed "owner" explicitly, so reading 1 below also shows that closing the store
  // saved it.
  first.reset();
  Profile again = Profile::Open(tmp.path);
  EXPECT_EQ(again.store().GetInt("owner"), 1);
}

TEST(ProfileTest, SecondGameProcessExitsWithAClearError) {
  fs::path exe = EGGLINE_BINARY_DIR "/app/eggline";
  if (!fs::exists(exe)) GTEST_SKIP() << "eggline not built";
  TempDir tmp;
  Profile held = Profile::Open(tmp.path / "profile");
  // The file lies beside the profile directory, not inside it, so the redirect adds nothing to the
  // profile under test.
  fs::path err = tmp.path / "stderr.txt";
  std::string cmd = "'" + exe.string() + "' --headless --seconds 0 --profile '" + held.dir().string() + "' >/dev/null 2>'" +
                    err.string() + "'";
  int status = std::system(cmd.c_str());
  // WEXITSTATUS has a meaning only after a normal exit, so that is asserted first.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_NE(ReadFile(err).find("is in use by another Eggline process"), std::string::npos) << ReadFile(err);
}

struct Damage {
  const char* name;
  void (*make)(const fs::path& file);
};

// The header case passes the length 16 to keep the NUL that ends SQLite's 15-character magic text.
// The last case is a valid database, so it can only be rejected by looking at its table.
const Damage kDamages[] = {
    {"text file", [](const fs::path& f) { WriteFile(f, std::string(5000, 'x') + " not a database"); }},
    {"truncated header", [](const fs::path& f) { WriteFile(f, std::string("SQLite format 3\0", 16) + "garbage"); }},
    {"foreign table layout",
     [](const fs::path& f) {
       // A real database whose "prefs" table has other columns.
       sqlite3* db = nullptr;
       sqlite3_open(f.c_str(), &db);
       sqlite3_exec(db, "CREATE TABLE prefs(a, b); INSERT INTO prefs VALUES(1, 2);", nullptr, nullptr, nullptr);
       sqlite3_close(db);
     }},
};

TEST(ProfileTest, ProfileFileThatIsNotADatabaseIsMovedAsideAndTheGameStartsFresh) {
  for (const Damage& d : kDamages) {
    SCOPED_TRACE(d.name);
    TempDir tmp;
    fs::path file = tmp.path / "prefs.sqlite";
    d.make(file);
    std::string before = ReadFile(file);
    // The capture has to exist before the open, which is when the move is logged.
    engine::LogCapture logs;
    {
      Profile p = Profile::Open(tmp.path);
      ASSERT_FALSE(p.movedAside().empty());
      std::string name = p.movedAside().filename().string();
      EXPECT_TRUE(std::regex_match(name, std::regex(R"(prefs\.sqlite\.corrupt-\d{8}-\d{6})"))) << name;
      EXPECT_TRUE(ReadFile(p.movedAside()) == before) << "the damaged file was changed";  // kept untouched
      EXPECT_TRUE(p.store().Snapshot().empty());
      EXPECT_TRUE(logs.Contains("moved aside to " + p.movedAside().string()));
      // Written to the replacement file; the reopen below must find it and must not move anything
      // aside again.
      p.store().SetInt("fresh", 1);
    }
    Profile reopened = Profile::Open(tmp.path);
    EXPECT_TRUE(reopened.movedAside().empty());
    EXPECT_EQ(reopened.store().GetInt("fresh"), 1);
  }
}

TEST(ProfileTest, EmptyFileIsAnEmptyDatabaseNotDamage) {
  TempDir tmp;
  // SQLite treats a file of zero bytes as a database without tables.
  WriteFile(tmp.path / "prefs.sqlite", "");
  Profile p = Profile::Open(tmp.path);
  EXPECT_TRUE(p.movedAside().empty());
}

}  // namespace
