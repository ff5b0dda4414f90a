#pragma once
// A vertical strip of symbol views that slide down while it rolls. The strip
// travels a fixed distance (a number of symbol heights); a symbol view that
// leaves the bottom wraps to the top and gets new content from the update
// function, and the wrap that happens with counter 0 shows the result, so
// the strip stops on it. Movement runs in the fixed physics step and can be
// frozen (OnPause) and resumed. Symbol views are never created or destroyed.
#include <functional>
#include <string>
#include <vector>

#include "core/fbehaviour.h"
#include "engine/math.h"
#include "engine/scheduler.h"

class Symbol;
class SlotBoard;
namespace engine {
class RectTransform;
}

class Reel : public FBehaviour {
 public:
  using SymbolUpdateFunc = std::function<void(int reelTag, int counter, Symbol* symbol)>;
  using RollEndFunc = std::function<void(Reel* reel)>;

  // Configured by the screen.
  std::vector<Symbol*> symbols;
  int ReelTag = 0;
  float speed = 200;
  engine::Node* Content = nullptr;  // the visible window of the strip
  std::string SpeedUPAni;           // template path of the speed-up effect
  bool NeedToSpeedUp = false;

  void Start() override;
  void FixedUpdate(float dt) override;

  void DoRoll(float delayTime, SymbolUpdateFunc symbolUpdateFunc, RollEndFunc rollEndFunc, float speed = 4000,
              int heightCount = 21);
  // Lets the strip stop after `remain` more wraps (still on the result).
  void QuickRollToEnd(int remain = 3);
  void OnPause() { mIsPause = true; }
  void OnResume() { mIsPause = false; }
  void ChangeSpeed(float s) { curSpeed = s; }

  virtual void SetSymbolInfoUpdateFunc(SymbolUpdateFunc func);
  // Base strip shows a whole column: symbol i gets row RowCount - 1 - i of
  // column ReelTag.
  virtual void BoundResult(const SlotBoard& board);
  virtual Symbol* GetSymbol(int tag);
  Symbol* GetSymbolFake(int index) const;
  Symbol* GetSymbolByOrder(int order) const;
  void SetAllSymbolDisplayInfo(const std::function<void(Symbol*)>& action);
  void StopSpeedUpAni();
  void PlaySpeedUpAni();

  bool IsRolling() const { return mIsRoll; }
  bool IsPaused() const { return mIsPause; }
  bool IsWaiting() const { return mWaiting; }
  int SymbolCounter() const { return mSymbolCounter; }
  float RollCur() const { return mRollCur; }
  float RollHeight() const { return mRollHeight; }
  float SymbolHeight() const;
  float WindowHeight() const;

 protected:
  SymbolUpdateFunc mSymbolUpdateFunc;
  RollEndFunc mRollEndFunc;
  bool mIsRoll = false;
  bool mIsPause = false;
  bool mWaiting = false;
  float mRollHeight = 0;
  float mRollCur = 0;
  int mSymbolRollCount = 21;
  int mSymbolCounter = 0;
  float curSpeed = 0;
  engine::Scheduler::Handle mStartWait = 0;
  engine::Scheduler::Handle mSpeedUpWait = 0;
  engine::Ref<engine::Node> mSpeedUpInstance;

 private:
  void BeginRolling();
  void TakeSymbolRects();
  // The rectangles of `symbols` (null for a missing symbol), taken when a
  // roll begins: the strip moves them every fixed step.
  std::vector<engine::RectTransform*> mSymbolRects;
};
