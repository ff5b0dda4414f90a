// A profile that cannot be written: refused at start when the database file
// is read-only; told to the player, and retried, when commits start failing
// during play.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "core/services.h"
#include "engine/prefs.h"
#include "engine/profile.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "screens/save_warning.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace engine;

// Runs `f` in a child process that is not root (root writes read-only files
// anyway); its exit code.
template <class F>
int AsOrdinaryUser(F f) {
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(90);
    ::_exit(f());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

TEST(SaveFailure, ReadOnlyDatabaseFileIsRefusedAtStart) {
  TempDir tmp;
  fs::permissions(tmp.path, fs::perms::all);  // the directory stays writable for anyone
  { Profile p = Profile::Open(tmp.path); p.store().SetInt("Level", 7); }
  fs::path file = tmp.path / Profile::kPrefsFile;
  ASSERT_TRUE(fs::exists(file));
  for (const char* extra : {"-wal", "-shm"}) fs::remove(file.string() + extra);
  fs::remove(tmp.path / Profile::kLockFile);
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  int code = AsOrdinaryUser([&] {
    try {
      Profile::Open(tmp.path);
      return 1;  // opened: every commit would fail
    } catch (const ProfileError& e) {
      return std::string(e.what()).find("read-only") != std::string::npos ? 0 : 2;
    }
  });
  EXPECT_EQ(code, 0) << "1: opened read-only without complaint; 2: refused for another reason";
}

namespace {
// A store whose commits fail while `failing` is set, keeping the changes.
class FailingStore : public MemoryPreferences {
 public:
  bool failing = false;
  int commits = 0;
  void CommitFrame() override { ++commits; }
  std::string commitError() const override { return failing ? "database or disk is full" : ""; }
};
}  // namespace

TEST(SaveFailure, ThePlayerIsToldWhileCommitsFailAndTheBannerGoesWhenTheyWorkAgain) {
  World world;
  auto store = std::make_unique<FailingStore>();
  FailingStore* prefs = store.get();
  world.SetPrefs(std::move(store));
  world.RegisterScene("Test", [](World& w, Node* root) { core::AddCoreServices(w, root); });
  screens::AddSaveWarning(world);
  world.LoadSceneNow("Test");
  world.Advance(0.5);
  Node* banner = world.FindPath(std::string("DontDestroyOnLoad/") + screens::kSaveWarningName + "/Banner");
  EXPECT_TRUE(!banner || !banner->activeInHierarchy());

  prefs->failing = true;
  int before = prefs->commits;
  world.Advance(0.5);
  banner = world.FindPath(std::string("DontDestroyOnLoad/") + screens::kSaveWarningName + "/Banner");
  ASSERT_NE(banner, nullptr);
  EXPECT_TRUE(banner->activeInHierarchy());
  std::string text = banner->Find("Text")->GetComponent<Text>()->plainText();
  EXPECT_NE(text.find("cannot be saved"), std::string::npos) << text;
  EXPECT_NE(text.find("database or disk is full"), std::string::npos) << text;
  EXPECT_GT(prefs->commits, before + 10) << "a commit is tried every frame";

  prefs->failing = false;
  world.Advance(0.1);
  EXPECT_FALSE(banner->activeInHierarchy());
}
