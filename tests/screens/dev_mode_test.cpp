// The developer controls are in the main scene only with --dev.
#include <gtest/gtest.h>

#include "core/utils.h"
#include "engine/clock.h"
#include "engine/world.h"
#include "screens/dev_keys.h"
#include "screens/dev_mode.h"
#include "screens/platform_services.h"
#include "screens/scenes.h"

TEST(DevMode, APlayersMainSceneHasNoDeveloperControlsAndDevAddsThem) {
  // Both modes run the same steps in a new world, so the expected presence is simply `dev`: one
  // pass proves the controls absent, the other proves that the lookups can find them.
  for (bool dev : {false, true}) {
    SCOPED_TRACE(dev ? "--dev" : "player");
    engine::World world;
    world.SetClock(std::make_unique<engine::FakeClock>());
    Utils::SetSeed(5);
    // Set before the scenes are registered and loaded, so the mode is known when MainGame is
    // built.
    screens::SetDevMode(world, dev);
    screens::RegisterScenes(world);
    platform::RegisterPlatformScreens(world);
    world.LoadSceneNow("MainGame");
    world.Advance(0.5);
    engine::Node* canvas = world.FindNode("Canvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(world.FindNode("AdTestButton") != nullptr, dev);
    EXPECT_EQ(canvas->GetComponent<DevKeys>() != nullptr, dev);
  }
}
