#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/resources.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  engine::Log::SetLevel(engine::LogLevel::Warn);
  engine::Resources::SetDataDir(EGGLINE_TEST_DATA_DIR);
  return RUN_ALL_TESTS();
}
