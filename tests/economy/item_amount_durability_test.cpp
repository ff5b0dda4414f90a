// Gold is whole and capped at 1,000,000,000: every amount below the cap must
// come back exactly after the game is closed and opened again.
#include <gtest/gtest.h>

#include "core/services.h"
#include "economy/item_presenter.h"
#include "engine/sqlite_prefs.h"
#include "engine/world.h"
#include "support/temp_dir.h"

namespace {

double GoldAfterRestart(const std::filesystem::path& file, double add) {
  {
    engine::World world;
    world.SetPrefs(engine::SqlitePreferences::Open(file));
    core::AddCoreServices(world)->AddComponent<ItemPresenter>()->AddGold(add);
    world.Step(0.016f);
    world.Shutdown();
  }
  engine::World world;
  world.SetPrefs(engine::SqlitePreferences::Open(file));
  return core::AddCoreServices(world)->AddComponent<ItemPresenter>()->getItemAmount(ItemType::GOLD);
}

TEST(ItemAmountDurability, GoldBeyondFloatPrecisionSurvivesARestart) {
  for (double gold : {16777217.0, 123456789.0, 999999999.0}) {
    TempDir dir;
    EXPECT_EQ(GoldAfterRestart(dir.path / "prefs.sqlite", gold), gold);
  }
}

}  // namespace
