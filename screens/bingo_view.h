#pragma once
// The main screen's board features, built in code: the bingo billboard (its
// 25 cells, reward box, logos and clean-up shine), the bonus game screen
// ("BonusGameArea", hidden until a bonus game), the jackpot meter ("Jackpots")
// and the background train.
#include "engine/node.h"

namespace engine {
class World;
}
class GameModule;

namespace screens {

// Registers the line effect template "Effect/BingoLine".
void RegisterBingoTemplates();
// Builds the billboard under `canvas` (node "BingoBillboard").
engine::Node* BuildBingoBillboard(engine::Node* canvas);
// Builds the bonus screen under `canvas` (node "BonusGame", inactive).
engine::Node* BuildBonusGame(engine::Node* canvas);
// The jackpot meter beside the billboard (node "BonusRoll").
engine::Node* BuildJackpotMeter(engine::Node* canvas);
// The train of the background (node "BgTrain").
engine::Node* BuildBgTrain(engine::Node* background);

// Hands the slot controller the billboard and the bonus screen as its board
// features (before the controller starts), and the billboard its calls up to
// the controller (reel-cell markers, the bonus game entry).
void AttachBoardFeatures(GameModule* game);

}  // namespace screens
