#pragma once
// The slot's play models. Every weighted table row has a weight set per model.
enum class PlayingModelType : int { Base = 0, Free = 1, BonusGame = 2 };
