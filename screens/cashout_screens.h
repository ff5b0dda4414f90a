#pragma once
// The cash-out and redeem screens: the dialog templates (cash-out, account,
// address, redeem, limit, contact) and their card templates, the channel
// icons and prize pictures, and the main screen's cash entry points.
//   RegisterCashOutTemplates()        every template and picture; idempotent
//   AttachCashOutEntryPoints(w, canvas)  adds the cash-out and redeem buttons
//                                     to the main screen, makes the top money
//                                     and gold counters open the dialog, and
//                                     (with the developer keys) a small panel
//                                     that moves the step counters
#include <string>
#include <vector>

#include "engine/node.h"

namespace engine {
class World;
}

namespace screens {

void RegisterCashOutTemplates();
engine::Node* AttachCashOutEntryPoints(engine::World& world, engine::Node* canvas);

// The channel icon sprites, one per channel (0..10).
const std::vector<std::string>& CashOutChannelIcons();

}  // namespace screens
