#include "screens/dev_keys.h"

#include <string>

#include "core/event_names.h"
#include "core/extend_utils.h"
#include "economy/item_presenter.h"
#include "economy/item_records.h"
#include "engine/ui/event_system.h"
#include "engine/world.h"
#include "fx/effect_displayer.h"
#include "fx/text_value_changer.h"
#include "screens/scenes.h"

void DevKeys::Start() {
  auto& events = engine::EventSystem::Get(*world());
  events.AddKeyHook(engine::Key::Up, this, [this] { QueueTestDialogs(); });
  events.AddKeyHook(engine::Key::Down, this, [this] { OpenTestDialogNow(); });
  events.AddKeyHook(engine::Key::Right, this, [this] { FlyCoins(); });
  events.AddKeyHook(engine::Key::Left, this, [this] { PlayFreeTransition(); });
}

void DevKeys::QueueTestDialogs() {
  OpenDialog(screens::kTestDialogPath, std::string("First of two queued dialogs"));
  // Asked for once the first one shows, so it waits in the queue until the
  // first is closed (two asked for in the same frame would both pop at once).
  ExtendUtils::DoDelayCallBack(this, 0.2f, [this] {
    OpenDialog(screens::kTestDialogPath, std::string("Second queued dialog: it waited for the first"));
  });
}

void DevKeys::OpenTestDialogNow() {
  OpenDialog(screens::kTestDialogPath, std::string("Opened at once"), true);
}

void DevKeys::FlyCoins() {
  ItemPresenter* bag = Bag();
  engine::Node* spin = world()->FindNode("Btn_Spin");
  engine::Node* gold = world()->FindNode("GoldText");
  if (!bag || !spin || !gold) return;
  auto source = bag->LedgerSource("dev");
  bag->AddGold(10000);
  EffectDisplayer::ParamFlyGold fly;
  fly.startPos = spin->rect().WorldCenter();
  fly.endPos = gold->rect().WorldCenter();
  fly.type = ItemType::GOLD;
  pushEv(EventName::EV_EFF_FLY_GOLD, fly);
  // The counter rolls up once the coins have arrived.
  engine::Ref<engine::Node> counter(gold);
  ExtendUtils::DoDelayCallBack(this, 1.0f, [counter, bag] {
    if (!counter) return;
    if (auto* roll = counter->GetComponent<TextValueChanger>())
      roll->SetValue("{0:N0}", static_cast<float>(bag->getItemAmount(ItemType::GOLD)), 1.0f);
  });
}

void DevKeys::PlayFreeTransition() { pushEv(EventName::EV_EFF_FREE_ENTER_EFFECT, EffectDisplayer::ParamCallBack{}); }
