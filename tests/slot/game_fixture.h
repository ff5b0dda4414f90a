#pragma once
// The real game, headless: the simulated SDK, the loading scene and then
// "MainGame" with every service, as the executable starts it, driven through
// the automation driver (taps by path, time, dialogs, saved keys). The
// profile is in memory; a restart builds a second world on a copy of the
// saved keys as a kill would leave them (the end of the last whole frame).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/utils.h"
#include "dialogs/f_dialog.h"
#include "dialogs/ui_presenter.h"
#include "economy/item_presenter.h"
#include "engine/clock.h"
#include "engine/driver.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "features/bonus_game_module.h"
#include "screens/platform_services.h"
#include "platform/platform_util.h"
#include "screens/dev_mode.h"
#include "screens/scenes.h"
#include "screens/slot_screen.h"
#include "sdk/simulated_sdk.h"
#include "slot/game_module.h"
#include "slot/main_reel.h"
#include "slot/slot_logic.h"
#include "slot/symbol.h"

class GameSession {
 public:
  static constexpr float kFrame = 1.f / 60.f;

  // Starts the game on `prefs` (a fresh profile when empty).
  explicit GameSession(const std::filesystem::path& eventsFile,
                       std::unordered_map<std::string, engine::PreferencesStore::Value> prefs = {},
                       const std::string& sdkJson = R"({"ready_after":0.5,"preload":{"after":0.2}})",
                       bool devControls = false)
      : driver(world) {
    auto clock = std::make_unique<engine::FakeClock>();
    world.SetClock(std::move(clock));
    auto store = std::make_unique<engine::MemoryPreferences>();
    // A player past the tutorial, unless the test gives "GuideStep".
    if (!prefs.count("GuideStep")) prefs["GuideStep"] = 4;
    for (auto& [k, v] : prefs) {
      if (auto* i = std::get_if<int>(&v))
        store->SetInt(k, *i);
      else if (auto* d = std::get_if<double>(&v))
        store->SetDouble(k, *d);
      else
        store->SetString(k, std::get<std::string>(v));
    }
    world.SetPrefs(std::move(store));
    screens::SetDevMode(world, devControls);
    screens::RegisterScenes(world);
    platform::RegisterPlatformScreens(world);
    sdk = std::make_shared<SimulatedSdk>(SdkConfig::FromText(sdkJson), eventsFile);
    sdk->Attach(world);
    PlatformUtil::SetInstance(std::make_unique<PlatformUtilDesktop>(sdk));
    platform::AddDriverCommands(driver);
    screens::AddSlotDriverCommands(driver);
    world.LoadSceneNow("LoadingScene");
    for (int i = 0; i < 60 * 30 && world.activeSceneName() != "MainGame"; ++i) world.Step(kFrame);
    world.Step(kFrame);
  }
  ~GameSession() {
    sdk->Detach();
    PlatformUtil::SetInstance(nullptr);
  }

  nlohmann::json Do(const nlohmann::json& cmd) { return driver.Handle(cmd); }
  nlohmann::json Tap(const std::string& path) { return Do({{"cmd", "tap"}, {"path", path}}); }
  void Advance(double s) { Do({{"cmd", "advance"}, {"seconds", s}}); }
  std::string Text(const std::string& path) {
    auto a = Do({{"cmd", "text"}, {"path", path}});
    return a.value("text", std::string("<none>"));
  }
  std::string Path(const std::string& name) {
    auto a = Do({{"cmd", "find"}, {"name", name}});
    return a.value("path", std::string());
  }

  // This session's services, also while another session's world exists.
  GameModule* game() const {
    engine::World::Scope in(const_cast<engine::World&>(world));
    return GameModule::instance();
  }
  ItemPresenter* bag() const {
    engine::World::Scope in(const_cast<engine::World&>(world));
    return core::ServiceSlot<ItemPresenter>::ptr;
  }
  double Gold() const { return bag()->GetGold(); }
  engine::PreferencesStore& prefs() { return world.prefs(); }
  std::unordered_map<std::string, engine::PreferencesStore::Value> Snapshot() const {
    return const_cast<engine::World&>(world).prefs().Snapshot();
  }

  // The dialogs shown now.
  std::vector<FDialog*> Dialogs() const {
    std::vector<FDialog*> out;
    engine::World::Scope in(const_cast<engine::World&>(world));
    if (UIPresenter* ui = UIPresenter::instance())
      for (auto& e : ui->OpenDialogs()) out.push_back(e.dialog);
    return out;
  }
  // Closes the newest open dialog with its claim or close button, tapped
  // through the driver; false when it has none that takes the tap.
  bool CloseOneDialog() {
    engine::World::Scope in(world);
    auto open = Dialogs();
    if (open.empty()) return false;
    FDialog* d = open.back();
    for (const char* name : {"Btn_Collect", "btnCollect", "Btn_ADWatch", "Btn_Claim", "Btn_Close", "Button"}) {
      engine::Node* b = d->node()->Find(name);
      if (!b || !b->activeInHierarchy()) continue;
      auto a = Tap(b->Path());
      if (a.value("ok", false)) return true;
    }
    return false;
  }
  // Taps the newest dialog's button `name` once it is shown (waiting up to
  // 3 s for it); false when it never took the tap.
  bool TapInDialog(const std::string& name) {
    engine::World::Scope in(world);
    for (int i = 0; i < 30; ++i) {
      auto open = Dialogs();
      if (open.empty()) return false;
      engine::Node* b = open.back()->node()->Find(name);
      if (b && b->activeInHierarchy() && Tap(b->Path()).value("ok", false)) return true;
      Advance(0.1);
    }
    return false;
  }
  // During a bonus game: taps the first egg that can still be picked, as a
  // player does; false when there is no pick to make.
  bool PickBonusEgg() {
    engine::World::Scope in(world);
    BonusGameModule* bonus = BonusGameModule::Instance();
    if (!bonus || !bonus->IsPlaying() || bonus->mRemindCount <= 0 || !bonus->node()->activeInHierarchy())
      return false;
    for (BonusItem* egg : bonus->BonusList)
      if (egg && egg->CanClick) return Tap(egg->node()->Path()).value("ok", false);
    return false;
  }
  // Advances up to `limit` seconds until the game is idle, closing every
  // dialog met on the way and picking every bonus egg in order; false when
  // it never became idle.
  bool RunToIdle(double limit = 120, double step = 0.25) {
    engine::World::Scope in(world);
    for (double t = 0; t < limit; t += step) {
      if (!Dialogs().empty()) {
        met.push_back(Dialogs().back()->DialogPath());
        Advance(0.6);  // let the dialog finish its opening
        CloseOneDialog();
        continue;
      }
      if (PickBonusEgg()) {
        Advance(0.1);
        continue;
      }
      if (game() && game()->IsIdle()) return true;
      Advance(step);
    }
    return game() && game()->IsIdle();
  }

  std::vector<std::string> met;  // dialogs RunToIdle closed, in order
  engine::World world;
  engine::Driver driver;
  std::shared_ptr<SimulatedSdk> sdk;
};

class SlotGameTest : public ::testing::Test {
 protected:
  SlotGameTest() {
    Utils::SetSeed(4242);
    dir = std::filesystem::temp_directory_path() /
          ("eggline-slot-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  ~SlotGameTest() override {
    session.reset();
    std::filesystem::remove_all(dir);
  }

  // A session with the developer controls (eggline --dev).
  bool devControls = false;

  GameSession& Start(std::unordered_map<std::string, engine::PreferencesStore::Value> prefs = {}) {
    session.reset();
    session = std::make_unique<GameSession>(dir / ("events" + std::to_string(++starts) + ".jsonl"), std::move(prefs),
                                            R"({"ready_after":0.5,"preload":{"after":0.2}})", devControls);
    return *session;
  }
  std::vector<nlohmann::json> Events(int start = 0) const {
    std::vector<nlohmann::json> out;
    std::ifstream in(dir / ("events" + std::to_string(start ? start : starts) + ".jsonl"));
    std::string line;
    while (std::getline(in, line))
      if (!line.empty()) out.push_back(nlohmann::json::parse(line));
    return out;
  }

  std::filesystem::path dir;
  std::unique_ptr<GameSession> session;
  int starts = 0;
};
