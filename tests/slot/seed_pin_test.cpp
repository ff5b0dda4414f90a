// A seed means the same game on every compiler and standard library: the
// first draws of the generator and the first boards of the shipped game
// (billboard placement and egg prizes included) for one seed are pinned here.
// The same expectations hold for the g++ and the clang builds.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>

#include "core/save_system.h"
#include "core/utils.h"
#include "slot/slot_logic.h"
#include "support/world_fixture.h"
#include "platform/save_keys.h"

namespace {

std::string BoardText(const SlotBoard& b) {
  std::string out;
  for (int y = 0; y < GameConst::RowCount; ++y) {
    for (int x = 0; x < GameConst::ColCount; ++x) {
      const SymbolInfo& s = b.At(x, y);
      out += fmt::format("{}", s.type);
      if (s.carring) out += fmt::format(":{}:{}", s.carring->carring_type, s.carring->amount);
      out += x < GameConst::ColCount - 1 ? " " : "\n";
    }
  }
  return out;
}

TEST(SeedPin, TheGeneratorAndItsMappingsGiveFixedNumbers) {
  // xoshiro256** with the splitmix64-spread seed 42.
  Utils::Xoshiro256ss g(42);
  EXPECT_EQ(g(), 1546998764402558742ull);
  EXPECT_EQ(g(), 6990951692964543102ull);
  EXPECT_EQ(g(), 12544586762248559009ull);
  // Lemire's bounded draw on the upper 32 bits.
  g.seed(42);
  std::string bounded;
  for (int i = 0; i < 10; ++i) bounded += std::to_string(g.Bounded(10));
  EXPECT_EQ(bounded, "0369977875");
  // The process-wide source and its integer and float mappings.
  Utils::SetSeed(7);
  std::string mapped;
  for (int i = 0; i < 4; ++i) mapped += fmt::format("{} ", Utils::RandomRange(1, 6));
  for (int i = 0; i < 2; ++i) mapped += fmt::format("{:.6f} ", Utils::RandomRange(0.0f, 1.0f));
  mapped += fmt::format("{:.9f}", Utils::Rng().Unit());
  EXPECT_EQ(mapped, "5 2 6 6 0.990860 0.872774 0.060752079");
}

class SeedPinGame : public WorldTest {
 protected:
  SeedPinGame() {
    world.RegisterScene("Slot", [](engine::World& w, engine::Node* root) { AddSlotLogicServices(w, root); });
    world.LoadSceneNow("Slot");
    core::ServiceSlot<SaveSystem>::ptr->Save(SaveKeys::isAudit, 1);
  }
};

TEST_F(SeedPinGame, TheFirstBoardsOfASeed) {
  SlotLogic logic(*core::ServiceSlot<ConfigMgr>::ptr);
  Utils::SetSeed(20261224);
  std::string text;
  for (int i = 0; i < 4; ++i) {
    logic.generator.CalcResult();
    text += BoardText(logic.generator.board()) + "--\n";
  }
  // Columns left to right, rows top to bottom; eggs as type:prize:amount.
  EXPECT_EQ(text,
      "1001 1004 1007 1009 1010\n"
      "1006 2 1008 1009 1010\n"
      "3001:3:1 1003 3 1003 1010\n"
      "1003 2 1002 1008 1002\n"
      "1006 1005 1010 1010 1002\n"
      "--\n"
      "1001 1003 1010 1010 1010\n"
      "1010 1004 1005 1009 1010\n"
      "1008 1004 3 1010 1007\n"
      "1001 1004 1009 1005 1002\n"
      "1008 3001:3:1 1009 1010 1010\n"
      "--\n"
      "1004 1006 1001 1010 1001\n"
      "1009 1002 1010 1003 1010\n"
      "1009 1002 3 1001 1003\n"
      "1007 1007 1007 1007 1007\n"
      "1004 1002 1010 1010 1008\n"
      "--\n"
      "1002 1007 1006 1005 1009\n"
      "1002 1001 1010 1009 1009\n"
      "1004 1008 3 1010 1005\n"
      "1004 1001 1010 1010 1006\n"
      "1004 1007 1010 1010 1006\n"
      "--\n");
}

}  // namespace
