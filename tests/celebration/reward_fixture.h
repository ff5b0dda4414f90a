#pragma once
// The real main scene ("MainGame" as the game registers it) with the
// simulated SDK, a fake clock and in-memory preferences; reward dialogs are
// opened the way the game opens them (FBehaviour::OpenDialog through the
// dialog queue) and their buttons are tapped through the automation driver.
#include <gtest/gtest.h>

#include <unistd.h>

#include <any>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/event_mgr.h"
#include "core/event_names.h"
#include "core/fbehaviour.h"
#include "core/utils.h"
#include "dialogs/f_dialog.h"
#include "dialogs/ui_presenter.h"
#include "economy/item_presenter.h"
#include "engine/clock.h"
#include "engine/driver.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "screens/platform_services.h"
#include "platform/platform_util.h"
#include "platform/sdk_gaming.h"
#include "screens/scenes.h"
#include "sdk/simulated_sdk.h"

// Records the payloads of one event on the bus of the current scene.
class EventLog : public engine::Component {
 public:
  std::vector<std::any> seen;
  static EventLog* On(engine::World& w, std::string_view event) {
    auto* c = w.CreateNode("EventLog")->AddComponent<EventLog>();
    EventMgr::ins()->registEvent(event, c, [c](const std::any& a) { c->seen.push_back(a); });
    return c;
  }
};

class RewardWorld : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.f / 60.f;

  explicit RewardWorld(const std::string& sdkJson = R"({"ready_after":0.2,"reward_ad":{"seconds":2}})") {
    Utils::SetSeed(4242);
    auto clock = std::make_unique<engine::FakeClock>();
    fakeClock = clock.get();
    world.SetClock(std::move(clock));
    screens::RegisterScenes(world);
    platform::RegisterPlatformScreens(world);
    world.RegisterScene("Boot", [](engine::World& w, engine::Node* root) { platform::AddPersistentObjects(w, root); });
    eventsFile = std::filesystem::temp_directory_path() /
                 ("eggline-reward-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".jsonl");
    std::filesystem::remove(eventsFile);
    sdk = std::make_shared<SimulatedSdk>(SdkConfig::FromText(sdkJson), eventsFile);
    sdk->Attach(world);
    PlatformUtil::SetInstance(std::make_unique<PlatformUtilDesktop>(sdk));
    world.LoadSceneNow("Boot");
    // A returning player: the first-run gift does not open over the dialogs
    // under test.
    world.prefs().SetInt("IsFirstEnterGame", 0);
    world.prefs().SetInt("GuideStep", 4);  // past the tutorial
    world.LoadSceneNow("MainGame");
    driver = std::make_unique<engine::Driver>(world);
    Seconds(0.5);  // the SDK is ready, the screen has started
  }
  ~RewardWorld() override {
    driver.reset();
    if (sdk) sdk->Detach();
    PlatformUtil::SetInstance(nullptr);
    std::filesystem::remove(eventsFile);
  }

  // The analytics events the SDK tracked so far: name and parameters.
  struct Tracked {
    std::string name;
    nlohmann::json params;
  };
  std::vector<Tracked> Events() {
    std::vector<Tracked> out;
    std::ifstream in(eventsFile);
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty()) continue;
      auto j = nlohmann::json::parse(line, nullptr, false);
      if (j.is_object()) out.push_back({j.value("name", ""), j.value("params", nlohmann::json::object())});
    }
    return out;
  }
  // How many tracked events have this name and (when given) this parameter value.
  int Count(const std::string& name, const std::string& key = "", const std::string& value = "") {
    int n = 0;
    for (auto& e : Events())
      if (e.name == name && (key.empty() || (e.params.contains(key) && e.params[key] == value))) ++n;
    return n;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }
  void Seconds(double s) { world.Advance(s, kFrame); }

  // Opens a dialog as the game does and lets the queue show it.
  template <class D = FDialog>
  D* Open(const std::string& path, const std::any& param = {}) {
    UIPresenter::instance()->OpenDialog(path, param);
    Frames(1);
    return Shown<D>(path);
  }
  template <class D = FDialog>
  D* Shown(const std::string& path) {
    for (auto& e : UIPresenter::instance()->OpenDialogs())
      if (e.path == path) return dynamic_cast<D*>(e.dialog);
    return nullptr;
  }
  bool IsOpen(const std::string& path) { return Shown(path) != nullptr; }

  nlohmann::json Ask(const nlohmann::json& cmd) { return driver->Handle(cmd); }
  // Taps `rel` (a path below the dialog's root) through the driver.
  nlohmann::json Tap(FDialog* dialog, const std::string& rel) {
    engine::Node* n = dialog->node()->FindPath(rel);
    EXPECT_NE(n, nullptr) << "no node " << rel;
    if (!n) return {};
    nlohmann::json a = Ask({{"cmd", "tap"}, {"path", n->Path()}});
    EXPECT_TRUE(a.value("ok", false)) << a.dump();
    return a;
  }
  bool Visible(FDialog* dialog, const std::string& rel) {
    engine::Node* n = dialog->node()->FindPath(rel);
    return n && n->activeInHierarchy();
  }
  std::string TextAt(FDialog* dialog, const std::string& rel) {
    engine::Node* n = dialog->node()->FindPath(rel);
    if (!n) return "<none>";
    return Ask({{"cmd", "text"}, {"path", n->Path()}}).value("text", "<no text>");
  }
  double Gold() { return FBehaviour::Bag()->GetGold(); }
  double Money() { return FBehaviour::Bag()->GetMoney(); }
  int PrefInt(const std::string& key, int def = 0) { return world.prefs().GetInt(key, def); }

  engine::World world;
  engine::FakeClock* fakeClock = nullptr;
  std::shared_ptr<SimulatedSdk> sdk;
  std::unique_ptr<engine::Driver> driver;
  std::filesystem::path eventsFile;
};
