#pragma once
// Decorations of the dialogs and the main screen that are pure look: coins
// raining over the win dialogs, slanted titles, the jackpot burst running
// through the colour wheel, sparkles at half size, the chest's prize
// carousel. Each call decorates one template while it is built.
#include "engine/math.h"

namespace engine {
class Node;
}

namespace screens {
// Big and mega win: a flash pops out behind the title, coins rain over the
// whole window (the rain layer is fitted to the window first) and the title
// leans like italics.
void DecorateWinDialog(engine::Node* root);
// Jackpot: the burst behind the crown turns through the colour wheel.
void DecorateJackpotDialog(engine::Node* root);
// Level up: sparkles burst around the star at half the size of the shared
// particle look.
void DecorateLevelUpDialog(engine::Node* root);
// A framed picture that shows, in turn, the prizes a chest may hold.
engine::Node* AddPrizeCarousel(engine::Node* parent, engine::Vec2 pos);
// A tall dialog panel with a scrolling list: on a window taller than 16:9
// the list's viewport takes the extra height (ViewportFitter) and the panel
// grows with it, what is above the list moving up and what is below moving
// down.
void FitTallPanel(engine::Node* panel, engine::Node* viewport);
// A list whose rows come and go: its layout runs again at the end of the
// frame each time it or a row is shown.
void RefreshLayoutOnShow(engine::Node* list);
}  // namespace screens
