#pragma once
// Fits the main screen to the window's shape: the HUD bar and the rows under
// it keep to the top edge, the control bar to the bottom edge, and a notch
// pads the top (FixScreen). Everything between the bars (board, billboard,
// jackpot plaques, side buttons) sits in the "GameArea" of a design-wide
// column, which GameAreaFixScreen shrinks when the column is shorter than 16:9
// (a notch pad takes height); the bonus game grows on taller windows
// (BonusAreaFixScreen) as far as its neighbours leave room.
#include "engine/node.h"

namespace screens {
void FitMainScreen(engine::Node* root, engine::Node* canvas);
// The column of the design's width and the canvas's full height, and in it
// the fitted area that holds the board (returned).
engine::Node* MakeGameArea(engine::Node* canvas);
// Moves what lies between the bars into the game area, once the screen is
// built (the bars, and layers stretched over the canvas, stay).
void GatherGameArea(engine::Node* canvas);
// The largest scale of `bonus` that covers neither a jackpot plaque beside it
// nor the board below it.
float BonusRoom(engine::Node* canvas, engine::Node* bonus);
}  // namespace screens
