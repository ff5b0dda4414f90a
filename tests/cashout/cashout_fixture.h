#pragma once
// The real main scene, headless: the run-long objects of the loading scene,
// then "MainGame" as the game builds it (HUD, cash entry points, developer
// keys), with in-memory preferences and a fake clock. Taps go through the
// automation driver (the real input path); typing through the event system.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "core/save_system.h"
#include "core/utils.h"
#include "dialogs/f_dialog.h"
#include "dialogs/ui_presenter.h"
#include "economy/item_presenter.h"
#include "engine/clock.h"
#include "engine/driver.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "screens/platform_services.h"
#include "platform/platform_util.h"
#include "screens/cashout_screens.h"
#include "screens/dev_mode.h"
#include "screens/scenes.h"

class CashOutWorld : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.f / 60.f;

  CashOutWorld() : driver(world) {
    Utils::SetSeed(777);
    auto clock = std::make_unique<engine::FakeClock>();
    fakeClock = clock.get();
    world.SetClock(std::move(clock));
    screens::SetDevMode(world, true);  // the cash-out developer panel
    screens::RegisterScenes(world);
    platform::RegisterPlatformScreens(world);
  }
  ~CashOutWorld() override { PlatformUtil::SetInstance(nullptr); }

  // Starts the game. `normalMode` saves the platform's audit answer first
  // (as the loading scene does): 1 normal mode, 0 review mode.
  void Start(bool normalMode = true) {
    world.prefs().SetInt("isAudit", normalMode ? 1 : 0);
    // A returning player: no newcomer gift in front of the main screen.
    world.prefs().SetInt("IsFirstEnterGame", 0);
    world.prefs().SetInt("GuideStep", 4);  // past the tutorial
    world.RegisterScene("Boot", [](engine::World& w, engine::Node* root) { platform::AddPersistentObjects(w, root); });
    world.LoadSceneNow("Boot");
    world.LoadSceneNow("MainGame");
    Frames(2);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }

  engine::Node* Node(const std::string& name) {
    engine::Node* n = world.FindNode(name);
    EXPECT_NE(n, nullptr) << "no node " << name;
    return n;
  }
  engine::Node* In(engine::Node* root, const std::string& name) {
    engine::Node* n = root ? root->Find(name) : nullptr;
    EXPECT_NE(n, nullptr) << "no node " << name;
    return n;
  }

  // Between spins the game offers the egg skills; a player who came for the
  // cash-out declines them (or takes a free one, which has no close button).
  void DismissSkillOffers() {
    for (int round = 0; round < 4; ++round) {
      UIPresenter* ui = UIPresenter::instance();
      if (!ui) return;
      FDialog* offer = nullptr;
      for (auto& e : ui->OpenDialogs())
        if (e.dialog->DialogPath().find("EggSkill") != std::string::npos ||
            e.dialog->DialogPath().find("EggSpreadsSkill") != std::string::npos)
          offer = e.dialog;
      if (!offer) return;
      Frames(40);
      for (const char* name : {"Btn_Close", "Btn_ADWatch"}) {
        engine::Node* b = offer->node()->Find(name);
        if (b && b->activeInHierarchy()) {
          driver.Handle({{"cmd", "tap"}, {"path", b->Path()}});
          break;
        }
      }
      Frames(90);
    }
  }

  // A tap through the driver; fails the test when it does not reach the node.
  void Tap(engine::Node* n, int frames = 2) {
    ASSERT_NE(n, nullptr);
    if (n->Path().find("UIPresenter") == std::string::npos) DismissSkillOffers();
    nlohmann::json ans = driver.Handle({{"cmd", "tap"}, {"path", n->Path()}});
    EXPECT_TRUE(ans["ok"].get<bool>()) << ans.dump();
    Frames(frames);
  }
  // Selects an input field by a tap and types `text` after clearing it.
  void Type(engine::Node* field, const std::string& text) {
    ASSERT_NE(field, nullptr);
    auto* f = field->GetComponent<engine::InputField>();
    ASSERT_NE(f, nullptr);
    f->SetText("");
    Tap(field, 1);
    engine::EventSystem::Get(world).TextInput(text);
    Frames(1);
  }
  std::string TextOf(engine::Node* n) {
    if (!n) return "<none>";
    auto* t = n->GetComponent<engine::Text>();
    return t ? t->text() : "<no text>";
  }

  std::vector<std::string> OpenDialogs() {
    std::vector<std::string> out;
    if (UIPresenter* p = UIPresenter::instance())
      for (auto& e : p->OpenDialogs()) out.push_back(e.path);
    return out;
  }
  FDialog* Dialog(const std::string& path) {
    if (UIPresenter* p = UIPresenter::instance())
      for (auto& e : p->OpenDialogs())
        if (e.path == path) return e.dialog;
    return nullptr;
  }
  bool IsOpen(const std::string& path) { return Dialog(path) != nullptr; }

  SaveSystem& save() { return *SaveSystem::instance(); }
  ItemPresenter& bag() { return *ItemPresenter::instance(); }

  engine::World world;
  engine::FakeClock* fakeClock = nullptr;
  engine::Driver driver;
};
