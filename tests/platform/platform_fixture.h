#pragma once
// A headless world with the platform layer: the loading scene, a small main
// scene (core and platform services, the dialog presenter), a fake clock and
// optionally the simulated SDK behind the desktop bridge, advanced frame by
// frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/event_mgr.h"
#include "core/services.h"
#include "core/utils.h"
#include "dialogs/ui_presenter.h"
#include "engine/clock.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "platform/platform_util.h"
#include "platform/sdk_gaming.h"
#include "screens/platform_services.h"
#include "sdk/simulated_sdk.h"

class PlatformWorld : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.f / 60.f;

  PlatformWorld() {
    Utils::SetSeed(12345);
    auto clock = std::make_unique<engine::FakeClock>();
    fakeClock = clock.get();
    world.SetClock(std::move(clock));
    platform::RegisterPlatformScreens(world);
    world.RegisterScene("MainGame", [this](engine::World& w, engine::Node* root) {
      engine::Node* s = core::AddCoreServices(w, root);
      s->AddComponent<UIPresenter>();
      platform::AddPlatformServices(w, s);
      if (mainExtra) mainExtra(w, root);
    });
  }
  ~PlatformWorld() override {
    if (sdk) sdk->Detach();
    PlatformUtil::SetInstance(nullptr);
    sdk.reset();  // closes its events file before the folder goes
    std::error_code ec;
    for (const auto& dir : tempDirs_) std::filesystem::remove_all(dir, ec);
  }

  // Installs the simulated SDK (its clock starts now).
  SimulatedSdk& UseSdk(const SdkConfig& config = {}, std::filesystem::path eventsFile = {}) {
    sdk = std::make_shared<SimulatedSdk>(config, eventsFile);
    sdk->Attach(world);
    PlatformUtil::SetInstance(std::make_unique<PlatformUtilDesktop>(sdk));
    return *sdk;
  }
  static SdkConfig Config(const std::string& json) { return SdkConfig::FromText(json); }

  // The main scene with the run-long objects, as after the loading scene.
  // As in the game, the run-long objects come first (the loading scene), so
  // they update before the main scene's services.
  void LoadMain() {
    if (!SDKGaming::instance()) {
      world.RegisterScene("Boot", [](engine::World& w, engine::Node* root) {
        platform::AddPersistentObjects(w, root);
      });
      world.LoadSceneNow("Boot");
    }
    world.LoadSceneNow("MainGame");
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }
  void Seconds(double s) { world.Advance(s, kFrame); }

  static std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
      if (!line.empty()) out.push_back(nlohmann::json::parse(line));
    return out;
  }

  std::filesystem::path TempFile(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() /
               ("eggline-platform-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    tempDirs_.push_back(dir);
    return dir / name;
  }

  engine::World world;
  engine::FakeClock* fakeClock = nullptr;
  std::shared_ptr<SimulatedSdk> sdk;
  std::function<void(engine::World&, engine::Node*)> mainExtra;

 private:
  std::vector<std::filesystem::path> tempDirs_;  // removed when the test ends
};

// Counts the pushes of one event on the bus of the current scene.
class EventCounter : public engine::Component {
 public:
  int count = 0;
  static EventCounter* On(engine::World& w, std::string_view event) {
    auto* c = w.CreateNode("EventCounter")->AddComponent<EventCounter>();
    EventMgr::ins()->registEvent(event, c, [c](const std::any&) { ++c->count; });
    return c;
  }
};
