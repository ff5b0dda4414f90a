#pragma once
// Templates of the reward and celebration dialogs, registered by resource
// path: big win, mega win, cash reward, jackpot, free-game notice, newcomer
// gift, top-up treasure, money toast, reward exhibition, extra spins / picks
// offers, app rating. Also the art they show (procedural sprites under the
// paths the dialogs load). Called by RegisterTemplates; idempotent.
namespace screens {
void RegisterRewardDialogTemplates();
}
