// A price paid at step 0 and the new step are committed together: a game
// killed right after the press keeps neither or both, never one of the two.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cashout/cash_out_paths.h"
#include "core/save_system.h"
#include "dialogs/ui_presenter.h"
#include "economy/item_presenter.h"
#include "engine/clock.h"
#include "engine/driver.h"
#include "engine/sqlite_prefs.h"
#include "engine/world.h"
#include "screens/platform_services.h"
#include "support/temp_dir.h"
#include "screens/scenes.h"

namespace {
namespace fs = std::filesystem;

// The child: a game on the profile presses the affordable offer, runs
// `framesAfter` frames and is killed. Never returns.
[[noreturn]] void PlayAndDie(const fs::path& file, int framesAfter) {
  try {
    engine::World world;
    world.SetPrefs(engine::SqlitePreferences::Open(file));
    world.SetClock(std::make_unique<engine::FakeClock>());
    screens::RegisterScenes(world);
    platform::RegisterPlatformScreens(world);
    world.prefs().SetInt("isAudit", 1);
    world.prefs().SetInt("IsFirstEnterGame", 0);
    world.prefs().SetInt("GuideStep", 4);  // past the tutorial
    world.prefs().SetString("PersonAccount", "acct");
    world.RegisterScene("Boot", [](engine::World& w, engine::Node* root) { platform::AddPersistentObjects(w, root); });
    world.LoadSceneNow("Boot");
    world.LoadSceneNow("MainGame");
    for (int i = 0; i < 2; ++i) world.Step(1.f / 60);
    ItemPresenter::instance()->AddMoney(312.5);
    engine::Driver driver(world);
    auto tap = [&](engine::Node* n) {
      if (!n || !driver.Handle({{"cmd", "tap"}, {"path", n->Path()}})["ok"].get<bool>()) ::_exit(5);
    };
    tap(world.FindNode("CashOutEntry")->Find("Mask"));
    for (int i = 0; i < 3; ++i) world.Step(1.f / 60);
    engine::Node* dialog = world.FindNode("DialogCashOut");
    if (!dialog) ::_exit(6);
    tap(dialog->Find("Card_0")->Find("BtnCashout"));  // pays and moves to step 1
    for (int i = 0; i < framesAfter; ++i) world.Step(1.f / 60);
    // Killed with the world alive: nothing runs after this point (leaving
    // the scope would flush the store on destruction).
    ::raise(SIGKILL);
  } catch (...) {
    ::_exit(3);
  }
  ::_exit(4);
}

struct Saved {
  double money = 0;
  int step = -1;
};

Saved Read(const fs::path& file) {
  auto store = engine::SqlitePreferences::Open(file);
  Saved s;
  s.money = store->GetDouble("item:2", 0);
  std::string page = store->GetString("CashOutDatas_1", "");
  if (!page.empty()) s.step = nlohmann::json::parse(page)["Platform_0"][0]["ScheduleStep"];
  return s;
}

TEST(CashOutKill, APaidPriceAndItsStepAreSavedTogether) {
  for (int framesAfter : {0, 1}) {
    SCOPED_TRACE(framesAfter);
    TempDir dir;
    fs::path file = dir.path / "prefs.sqlite";
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) PlayAndDie(file, framesAfter);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended on its own, exit " << WEXITSTATUS(status);
    Saved s = Read(file);
    if (framesAfter == 0) {
      // Killed before the frame's commit: the price is still there and the
      // offer still in step 0.
      EXPECT_DOUBLE_EQ(s.money, 312.5);
      EXPECT_EQ(s.step, 0);
    } else {
      EXPECT_DOUBLE_EQ(s.money, 12.5);
      EXPECT_EQ(s.step, 1);
    }
  }
}

}  // namespace
