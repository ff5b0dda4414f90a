#pragma once
// A headless world with in-memory preferences, a fake clock, a seeded
// generator and the core services, advanced frame by frame.
#include <gtest/gtest.h>

#include "core/services.h"
#include "core/utils.h"
#include "engine/clock.h"
#include "engine/prefs.h"
#include "engine/world.h"

class WorldTest : public ::testing::Test {
 protected:
  WorldTest() {
    Utils::SetSeed(12345);
    auto clock = std::make_unique<engine::FakeClock>();
    fakeClock = clock.get();
    world.SetClock(std::move(clock));
    world.RegisterScene("Test", [](engine::World& w, engine::Node* root) { core::AddCoreServices(w, root); });
    world.LoadSceneNow("Test");
  }
  engine::Node* Make(const std::string& name, engine::Node* parent = nullptr) { return world.CreateNode(name, parent); }
  engine::PreferencesStore& prefs() { return world.prefs(); }

  engine::World world;
  engine::FakeClock* fakeClock = nullptr;
};
