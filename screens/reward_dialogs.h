#pragma once
// Templates of the reward and celebration dialogs, registered by resource
// path: big win, mega win, cash reward, jackpot, free-game notice, newcomer
// gift, top-up treasure, money toast, reward exhibition, extra spins / picks
// offers, app rating. Also the art they show (procedural sprites under the
// paths the dialogs load). Called by RegisterTemplates; idempotent.
#include "engine/math.h"
#include "engine/node.h"

namespace screens {
void RegisterRewardDialogTemplates();
// The floating treasure chest of the main screen ("TreasureChest", with its
// button "Chest/TV").
engine::Node* BuildTreasureChest(engine::Node* parent, engine::Vec2 pos);
// The redeem page's random reward button ("RandomReward/Btn_GetNow").
engine::Node* BuildRandomRewardButton(engine::Node* parent, engine::Vec2 pos);
}
