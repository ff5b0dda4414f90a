#pragma once
// The real main screen, headless, with a world that can be "killed" between
// frames and started again on what the preferences store held at that
// moment (the end of the last finished frame).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <variant>

#include "core/save_system.h"
#include "core/services.h"
#include "core/utils.h"
#include "economy/item_presenter.h"
#include "engine/clock.h"
#include "engine/prefs.h"
#include "engine/ui/event_system.h"
#include "engine/world.h"
#include "features/bingo_billboard_module.h"
#include "features/bingo_item.h"
#include "features/bonus_game_module.h"
#include "features/script_bg_train.h"
#include "features/ui_element_bouns_roll.h"
#include "slot/slot_board.h"
#include "slot/symbol.h"
#include "dialog_answers.h"
#include "platform/test_presenter.h"
#include "slot/game_module.h"
#include "slot/slot_logic.h"
#include "screens/scenes.h"

namespace bingo_test {

using Snapshot = std::unordered_map<std::string, engine::PreferencesStore::Value>;

class MainScreen : public ::testing::Test {
 protected:
  MainScreen() { Boot({}); }
  ~MainScreen() override { w.reset(); }

  // A fresh process on `saved`.
  void Boot(const Snapshot& saved, uint64_t seed = 12345) {
    w.reset();
    Utils::SetSeed(seed);
    w = std::make_unique<engine::World>();
    auto prefs = std::make_unique<engine::MemoryPreferences>();
    // Not the first start: no newcomer gift dialog in the way.
    if (!saved.count("IsFirstEnterGame")) prefs->SetInt("IsFirstEnterGame", 0);
    for (const auto& [k, v] : saved) {
      if (const int* i = std::get_if<int>(&v)) prefs->SetInt(k, *i);
      else if (const double* d = std::get_if<double>(&v)) prefs->SetDouble(k, *d);
      else prefs->SetString(k, std::get<std::string>(v));
    }
    w->SetPrefs(std::move(prefs));
    w->SetClock(std::make_unique<engine::FakeClock>());
    if (onBoot) onBoot(*w);
    w->RegisterScene("Main", [](engine::World& world, engine::Node* root) {
      core::AddCoreServices(world, root);
      world.CreateNode("AuditStatus", root)->AddComponent<TestPresenter>();
      screens::BuildMainGame(world, root);
    });
    w->LoadSceneNow("Main");
    w->Step(0.01f);
    bb = BingoBillboardModule::instance();
    bonus = BonusGameModule::Instance();
    gm = GameModule::instance();
    ASSERT_NE(bb, nullptr);
    ASSERT_NE(bonus, nullptr);
  }
  // Quits without any further frame: only what finished frames wrote stays.
  void KillAndRestart() { Boot(w->prefs().Snapshot()); }

  void Advance(double s, float maxFrame = 1.f / 60.f) { w->Advance(s, maxFrame); }
  // Advances in small steps until `done` holds (false after `limit` seconds).
  template <class F>
  bool AdvanceUntil(F done, double limit = 10) {
    for (double t = 0; t < limit; t += 0.05) {
      if (done()) return true;
      Advance(0.05);
    }
    return done();
  }
  // Answers the top dialog as soon as it can be answered.
  bool Answer(bool acceptOffer = false) {
    return AdvanceUntil([&] { return AnswerTopDialog(acceptOffer); }, 5);
  }
  ItemPresenter& Bag() { return *core::ServiceSlot<ItemPresenter>::ptr; }
  SaveSystem& Save() { return *core::ServiceSlot<SaveSystem>::ptr; }
  void Tap(engine::Node* n) { engine::EventSystem::Get(*w).Click(n->rect().WorldCenter()); }
  engine::Node* Egg(int i) { return bonus->node()->Find("Egg_" + std::to_string(i)); }

  // Lands prizes the way the settlement's egg stage does.
  void Land(std::initializer_list<std::pair<int, int>> cells, CarringInfo prize) {
    for (auto [x, y] : cells) bb->InsertData(x, y, prize);
  }
  // Row y = 2 (through the centre) and column x = 0: two lines sharing (0, 2).
  void LandTwoLines(CarringInfo prize) {
    Land({{0, 2}, {1, 2}, {3, 2}, {4, 2}, {0, 0}, {0, 1}, {0, 3}, {0, 4}}, prize);
  }
  // Runs the check as the settlement does; the callback sets `ended`.
  void RunBingo() {
    ended = false;
    hitBonus = false;
    bb->ExcuteBingoProcess([this](const std::any& a) {
      ended = true;
      if (const bool* b = std::any_cast<bool>(&a)) hitBonus = *b;
    });
  }
  // Plays on until the payout ends, picking bonus eggs in order by taps.
  void PlayToEnd(double limit = 120) {
    int next = 0;
    for (double t = 0; t < limit && !ended; t += 0.1) {
      Advance(0.1);
      // Every dialog is answered as soon as it shows: the offer of more
      // picks is taken when `acceptOffer`, the others are closed.
      AnswerTopDialog(acceptOffer);
      if (bonus->IsPlaying() && bonus->node()->activeInHierarchy() && bonus->mRemindCount > 0) {
        for (int i = 0; i < 12; ++i) {
          auto* item = Egg((next + i) % 12)->GetComponent<BonusItem>();
          if (item->CanClick) {
            Tap(item->node());
            next = (next + i + 1) % 12;
            break;
          }
        }
      }
    }
  }

  std::function<void(engine::World&)> onBoot;
  std::unique_ptr<engine::World> w;
  BingoBillboardModule* bb = nullptr;
  BonusGameModule* bonus = nullptr;
  GameModule* gm = nullptr;
  bool ended = false;
  bool hitBonus = false;
  bool acceptOffer = false;
};

}  // namespace bingo_test
