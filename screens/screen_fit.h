#pragma once
// Fits the main screen to the window's shape: the HUD bar and the rows under
// it keep to the top edge, the control bar to the bottom edge, and a notch
// pads the top (FixScreen). The board sits in a design-wide "GameArea"
// column (GameAreaFixScreen shrinks it when the column is shorter than 16:9)
// and the bonus game grows on taller windows (BonusAreaFixScreen) as far as
// its neighbours leave room.
#include "engine/node.h"

namespace screens {
void FitMainScreen(engine::Node* root, engine::Node* canvas);
// The column of the design's width, the canvas's full height, that holds the board.
engine::Node* MakeGameArea(engine::Node* canvas);
// The largest scale of `bonus` that covers neither a jackpot plaque beside it
// nor the board below it.
float BonusRoom(engine::Node* canvas, engine::Node* bonus);
}  // namespace screens
