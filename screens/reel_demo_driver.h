#pragma once
// Developer driver of the main screen's reels: generates boards with the
// game's result generation and rolls the 24 outer cell strips onto them, the
// way the slot controller does (start delay column x 0.1 s, speed 1500,
// travel column x 2 + 25 symbol heights; the centre Wild never moves). Bound
// to the developer key (Tab) and, when `bindSpinButton` is set, to the spin
// and stop buttons (the stop button shows while the strips roll); the slot
// controller replaces it in the full game. After the last strip lands it
// settles the board's eggs the way the settlement chain does: the eggs fly to
// the bingo billboard and the bingo check runs.
#include <functional>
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
  // The landed board is being settled (eggs flying, bingo payout).
  bool IsSettling() const { return mSettling; }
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
  // The egg stage of the settlement: every egg flies to its billboard cell,
  // its prize lands there, then the bingo check (and payout) runs.
  void CalcResult_Egg(std::function<void()> next);
  void SettleEnd();
  void SetAlmostTips(int x, int y, bool on);
  std::unique_ptr<Impl> mImpl;
  bool mRolling = false;
  bool mSettling = false;
  int mLanded = 0;
};
