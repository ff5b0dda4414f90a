/*
 * Builds a row of buttons that open reward dialogs with fixed sample parameters. Each button's
 * listener calls one DevPanel method through a member pointer, and that method fills the dialog's
 * parameter struct and passes it to OpenDialog. Nothing here tests for developer mode, so the
 * caller decides whether the row exists.
 */
#include "screens/dev_panel.h"

#include "celebration/ui_dialog_congra_big_prize.h"
#include "celebration/ui_dialog_jackpot_win.h"
#include "core/fbehaviour.h"
#include "dialogs/ui_dialog_win.h"
#include "economy/ui_dialog_ad_reward_money.h"
#include "engine/log.h"
#include "engine/ui/selectable.h"
#include "features/carring_info.h"
#include "screens/ui_kit.h"

namespace screens {
using engine::Color;
using engine::Node;

namespace {
// Opens dialogs through the game's own opener, as a feature would.
class DevPanel : public FBehaviour {
 public:
  void CashReward() {
    UIDialogWin::Param p;
    p.rewardMoney = 100;
    OpenDialog(UIDialogADRewardMoney::Path, p);
  }
  void BigPrize() {
    UIDialogCongraBigPrize::ParamEpic p;
    p.callfunc = [] { engine::Log::Info("ss"); };
    OpenDialog(UIDialogCongraBigPrize::Path, p);
  }
  void JackpotMini() {
    UIDialogWin::Param p;
    p.rewardGold = 1000;
    p.type = CarringInfo::Mini;
    OpenDialog(UIDialogJackpotWin::Path, p);
  }
};
}  // namespace

void AddDevPanel(Node* canvas) {
  Node* row = MakeNode(canvas, "DevPanel", {0, -662}, {660, 52});
  auto* panel = row->AddComponent<DevPanel>();
  engine::Ref<DevPanel> ref(panel);
  struct Entry {
    const char* name;
    const char* label;
    void (DevPanel::*run)();
  } entries[] = {{"Dev_Setting", "cash reward", &DevPanel::CashReward},
                 {"Dev_BigPrize", "big prize", &DevPanel::BigPrize},
                 {"Dev_JackpotMini", "jackpot mini", &DevPanel::JackpotMini}};
  // The centres fall at -220, 0 and 220; buttons 210 wide leave gaps of 10 and fill -325 to 325 of
  // the 660 row. A fourth would land at 440, outside it.
  float x = -220;
  for (const Entry& e : entries) {
    engine::Button* b = MakeButton(row, e.name, {x, 0}, {210, 48}, e.label, Color::Rgb(0x3A7BFF), 24);
    // The listener outlives the local table, so it captures a copy of the pointer, not the entry.
    auto run = e.run;
    b->onClick.AddListener([ref, run] {
      if (ref) (ref.get()->*run)();
    });
    x += 220;
  }
}

}  // namespace screens
