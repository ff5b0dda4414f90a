#pragma once
// Fits the main screen to the window's shape: the HUD bar and the rows under
// it keep to the top edge, the control bar to the bottom edge, and a notch
// pads the top (FixScreen).
#include "engine/node.h"

namespace screens {
void FitMainScreen(engine::Node* root, engine::Node* canvas);
}
