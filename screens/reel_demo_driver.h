#pragma once
// Developer driver of the main screen's reels: generates boards with the
// game's result generation and rolls the 24 outer cell strips onto them, the
// way the slot controller does (start delay column x 0.1 s, speed 1500,
// travel column x 2 + 25 symbol heights; the centre Wild never moves). Bound
// to the developer key (Tab) and, when `bindSpinButton` is set, to the spin
// and stop buttons (the stop button shows while the strips roll); the slot
// controller replaces it in the full game.
#include <memory>

#include "core/fbehaviour.h"

class MainReel;
class Reel;
class ResultGenerator;
class SlotBoard;
class Symbol;

class ReelDemoDriver : public FBehaviour {
 public:
  ReelDemoDriver();
  ~ReelDemoDriver() override;

  bool bindSpinButton = true;
  MainReel* reels[5][5] = {};

  void Start() override;
  // Starts a roll onto the next board; false while one is running.
  bool Roll();
  // Lets every strip stop with at most 3 more symbols.
  void QuickStop();
  void Pause();
  void Resume();
  bool IsRolling() const { return mRolling; }
  int LandedCount() const { return mLanded; }
  // The board the strips roll onto (or have landed on).
  const SlotBoard* Board() const;
  ResultGenerator* Generator() const;

 private:
  struct Impl;
  void ShowBoard();
  void ShowSpinButton(bool spin);
  void OnReelEnd(Reel* reel);
  void UpdateSymbol(int x, int y, Symbol* symbol);
  std::unique_ptr<Impl> mImpl;
  bool mRolling = false;
  int mLanded = 0;
};
