/*
 * Drives one slot strip from a delayed start to an exact stop. DoRoll stores the callbacks and
 * schedules BeginRolling, which turns the symbol count into a distance and a starting counter.
 * FixedUpdate then uses up that distance, passes each wrapped symbol to the update function and
 * finally calls the end callback. Distance and counter describe the same travel, so they must
 * change together, as in QuickRollToEnd. The speed-up effect runs on its own timer.
 */
#include "slot/reel.h"

#include <cmath>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "slot/slot_board.h"
#include "slot/symbol.h"

void Reel::Start() {
  for (size_t i = 0; i < symbols.size(); ++i)
    if (symbols[i]) symbols[i]->OrderInReel = static_cast<int>(i);
  // Still until it rolls: no fixed steps to run.
  SetFixedResting(!mIsRoll);
}

float Reel::SymbolHeight() const {
  if (symbols.empty() || !symbols[0]) return 0;
  return symbols[0]->transform().sizeDelta.y;
}

float Reel::WindowHeight() const {
  const engine::Node* window = Content ? Content : node();
  return window->rect().Size().y;
}

void Reel::DoRoll(float delayTime, SymbolUpdateFunc symbolUpdateFunc, RollEndFunc rollEndFunc, float rollSpeed,
                  int heightCount) {
  mSymbolRollCount = heightCount;
  curSpeed = rollSpeed;
  SetSymbolInfoUpdateFunc(std::move(symbolUpdateFunc));
  mRollEndFunc = std::move(rollEndFunc);
  for (Symbol* s : symbols)
    if (s) s->ResetCanvasLayer();
  // A new call during the delay replaces the pending start, so BeginRolling runs once, with the
  // latest settings.
  if (mStartWait) world()->scheduler().Cancel(mStartWait);
  mWaiting = true;
  mStartWait = world()->scheduler().Delay(this, delayTime, [this] {
    mStartWait = 0;
    BeginRolling();
  });
}

void Reel::BeginRolling() {
  mWaiting = false;
  mIsRoll = true;
  SetFixedResting(false);
  mRollCur = 0;
  TakeSymbolRects();
  float h = SymbolHeight();
  mRollHeight = h * static_cast<float>(mSymbolRollCount);
  int above = 0;
  float limit = WindowHeight() - 50;
  for (Symbol* s : symbols)
    if (s && s->transform().anchoredPosition.y > limit) ++above;
  // With 21 heights and one symbol above the window the counter starts at 19. From a strip resting
  // on the grid, wrap 20 then carries counter 0, and wrap 21 (counter -1) refills the place above
  // while the result slides into view.
  mSymbolCounter = mSymbolRollCount - (1 + above);
}

void Reel::TakeSymbolRects() {
  mSymbolRects.clear();
  // Missing symbols keep a null entry, because FixedUpdate uses the same index for both lists.
  for (Symbol* s : symbols) mSymbolRects.push_back(s ? &s->transform() : nullptr);
}

void Reel::FixedUpdate(float dt) {
  if (!mIsRoll || mIsPause) return;
  float step = dt * curSpeed;
  mRollCur += step;
  bool ended = false;
  if (mRollCur >= mRollHeight) {
    ended = true;
    // Cuts the overshoot from the last step: at 990 of 1000, a step of 30 becomes 10.
    step -= mRollCur - mRollHeight;
    mRollCur = mRollHeight;
    mIsRoll = false;
    SetFixedResting(true);
  }
  // The strip's symbols stay the same while it rolls.
  const size_t n = mSymbolRects.size();
  engine::RectTransform* const* rects = mSymbolRects.data();
  const float h = n > 0 && rects[0] ? rects[0]->sizeDelta.y : 0;  // SymbolHeight()
  const float loop = h * static_cast<float>(n);
  // The small tolerance lets a symbol that lands on -h wrap despite float rounding.
  const float wrapAt = -h + 1e-3f;
  for (size_t i = 0; i < n; ++i) {
    if (!rects[i]) continue;
    engine::Vec2& p = rects[i]->anchoredPosition;
    p.y -= step;
    if (ended) p.y = std::round(p.y / h) * h;  // land exactly on the symbol grid
    if (p.y <= wrapAt) {
      p.y += loop;
      Symbol* s = symbols[i];
      s->OrderInReel = mSymbolCounter;
      if (mSymbolUpdateFunc) mSymbolUpdateFunc(ReelTag, mSymbolCounter, s);
      --mSymbolCounter;
    }
  }
  // Called after the loop, when every symbol is on its final place and has its content.
  if (ended && mRollEndFunc) mRollEndFunc(this);
}

void Reel::QuickRollToEnd(int remain) {
  if (remain < mSymbolCounter) {
    int previous = mSymbolCounter;
    mSymbolCounter = remain;
    // Removes one height per skipped counter: with 21 heights, counter 10 and remain 3, the total
    // becomes 14. The distance already travelled still counts.
    mRollHeight = SymbolHeight() * static_cast<float>(remain + mSymbolRollCount - previous);
  }
}

void Reel::SetSymbolInfoUpdateFunc(SymbolUpdateFunc func) { mSymbolUpdateFunc = std::move(func); }

void Reel::BoundResult(const SlotBoard& board) {
  if (ReelTag < 0 || ReelTag >= GameConst::ColCount) return;
  for (size_t i = 0; i < symbols.size(); ++i) {
    // With five rows, symbol 0 gets row 4 and symbol 4 gets row 0; further symbols go negative and
    // keep their content.
    int row = GameConst::RowCount - 1 - static_cast<int>(i);
    if (row < 0 || !symbols[i]) continue;
    if (const SymbolInfo* cell = board.Find(ReelTag, row)) symbols[i]->BoundSymbolInfo(*cell);
  }
}

Symbol* Reel::GetSymbol(int tag) {
  for (Symbol* s : symbols)
    if (s && s->GetData() && s->GetData()->y == tag) return s;
  return nullptr;
}

Symbol* Reel::GetSymbolFake(int index) const {
  if (index < 0 || index >= static_cast<int>(symbols.size())) return nullptr;
  return symbols[static_cast<size_t>(index)];
}

// The order is the list index until a symbol first wraps, then the counter of its latest wrap.
Symbol* Reel::GetSymbolByOrder(int order) const {
  for (Symbol* s : symbols)
    if (s && s->OrderInReel == order) return s;
  return nullptr;
}

void Reel::SetAllSymbolDisplayInfo(const std::function<void(Symbol*)>& action) {
  for (Symbol* s : symbols)
    if (s) action(s);
}

void Reel::StopSpeedUpAni() {
  if (mSpeedUpWait) world()->scheduler().Cancel(mSpeedUpWait);
  mSpeedUpWait = 0;
  if (mSpeedUpInstance) world()->Destroy(mSpeedUpInstance.get());
  mSpeedUpInstance.reset();
}

void Reel::PlaySpeedUpAni() {
  // Comes before the template check, so a running effect ends even when no new one can start.
  StopSpeedUpAni();
  if (SpeedUPAni.empty() || !engine::Resources::HasTemplate(SpeedUPAni)) return;
  mSpeedUpInstance = engine::Resources::Instantiate(*world(), SpeedUPAni, node());
  if (!mSpeedUpInstance) return;
  mSpeedUpInstance->SetName("SpeedUPAni");
  mSpeedUpWait = world()->scheduler().Delay(this, 1.8f, [this] {
    mSpeedUpWait = 0;
    if (mSpeedUpInstance) world()->Destroy(mSpeedUpInstance.get());
    mSpeedUpInstance.reset();
  });
}
