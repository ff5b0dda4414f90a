#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/log.h"
#include "engine/resources.h"

int main(int argc, char** argv) {
  // Tests never need a display or a sound device.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  ::testing::InitGoogleTest(&argc, argv);
  engine::Log::SetLevel(engine::LogLevel::Warn);
  engine::Resources::SetDataDir(EGGLINE_TEST_DATA_DIR);
  return RUN_ALL_TESTS();
}
