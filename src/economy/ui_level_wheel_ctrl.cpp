/*
 * Scrolls a row of slots to the left, moving each one that passes the end marker back by the loop
 * length, and stops with a chosen multiplier marked. initRate stores the candidates and ResetWheel
 * puts rest values on the slots; StartScroll then arms the run and Update carries it out frame by
 * frame. The result is written to a slot shortly before the stop, and the callback follows the
 * stop.
 */
#include "economy/ui_level_wheel_ctrl.h"

#include <cmath>

#include "core/extend_utils.h"
#include "core/format.h"
#include "core/utils.h"
#include "engine/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/tween.h"
#include "engine/world.h"

void UILevelWheelCtrl::OnCreated() {
  // From the layout: the slots are the children of "Content"; the markers
  // "Start" and "End" give the jump positions.
  if (srollObjs.empty())
    if (engine::Node* content = node()->Find("Content"))
      for (size_t i = 0; i < content->childCount(); ++i) srollObjs.push_back(content->child(i));
  if (engine::Node* s = node()->Find("Start")) start = s->rect().anchoredPosition.x;
  if (engine::Node* e = node()->Find("End")) end = e->rect().anchoredPosition.x;
  // The first slot's width stands for all of them: Update measures the whole run in this unit, so
  // slots need equal widths.
  mWidth = srollObjs.empty() ? 0 : srollObjs[0]->rect().sizeDelta.x;
  mInitX.clear();
  for (engine::Node* s : srollObjs) mInitX.push_back(s->rect().anchoredPosition.x);
}

void UILevelWheelCtrl::OnEnable() { ResetPositions(); }

void UILevelWheelCtrl::ResetPositions() {
  for (size_t i = 0; i < srollObjs.size() && i < mInitX.size(); ++i)
    srollObjs[i]->rect().anchoredPosition.x = mInitX[i];
}

std::string UILevelWheelCtrl::SlotText(double value) {
  if (value < 0) return "?";
  std::string text(1, 'x');
  text.append(Format::Hash2(value));
  return text;
}

std::string UILevelWheelCtrl::TextOf(engine::Node* slot) {
  engine::Text* t = slot ? TransformHelper::FindChildByName<engine::Text>(slot, "Text") : nullptr;
  return t ? t->plainText() : "";
}

void UILevelWheelCtrl::SetSlot(engine::Node* slot, double value) {
  if (auto* t = TransformHelper::FindChildByName<engine::Text>(slot, "Text")) t->SetText(SlotText(value));
}

void UILevelWheelCtrl::SetImage(engine::Node* slot, const std::string& sprite, engine::Color color) {
  if (!slot) return;
  if (auto* img = TransformHelper::FindChildByName<engine::Image>(slot, "RawImage")) {
    img->sprite = sprite;
    img->color = color;
  }
}

void UILevelWheelCtrl::initRate(const std::vector<double>& candidates) {
  mCandidates = candidates;
  // More slots than candidates (the rest values fill six slots; a rate
  // record may have fewer rows): the candidates repeat.
  if (candidates.empty() || srollObjs.empty()) return;
  // A random offset varies the order. With 6 slots, 4 candidates and a = 3, the slots show
  // candidates 3, 0, 1, 0, 1, 2.
  int a = Utils::RandomRange(0, static_cast<int>(candidates.size()) - 1);
  size_t n = srollObjs.size();
  for (size_t i = 0; i < n; ++i) {
    size_t k = (i + static_cast<size_t>(a)) % n;
    SetSlot(srollObjs[i], candidates[k % candidates.size()]);
  }
}

void UILevelWheelCtrl::ResetWheel(const std::vector<double>& values) {
  for (size_t i = 0; i < srollObjs.size() && i < values.size(); ++i) SetSlot(srollObjs[i], values[i]);
  SetImage(mResultSlot, normalImg, normalColor);
  if (mResultSlot) mResultSlot->rect().localScale = {1, 1};
}

void UILevelWheelCtrl::StartScroll(double result, std::function<void()> callback) {
  mResultIdx = -1;
  // Matches within 0.05 rather than exactly, and the first match wins. Without a match the index
  // stays -1, but the result itself is still shown, since mResult keeps its value.
  for (size_t i = 0; i < mCandidates.size(); ++i)
    if (std::abs(mCandidates[i] - result) <= 0.05) {
      mResultIdx = static_cast<int>(i);
      break;
    }
  mResult = result;
  mCallback = std::move(callback);
  mTravelled = 0;
  // The result is written at this jump: with scrollCount 30 it is the 27th, while the run lasts 30
  // slot widths, which leaves the slot time to move into the row. scrollCount must be above 3, or
  // no slot receives the result.
  mJumpsLeft = scrollCount - 3;
  mScrolling = true;
}

void UILevelWheelCtrl::Update(float dt) {
  if (!mScrolling) return;
  float step = dt * speed;
  mTravelled += step;
  float total = mWidth * static_cast<float>(scrollCount);
  bool stop = mTravelled >= total;
  if (stop) {
    // Cuts the last step so that the run ends exactly at total whatever the frame rate. With total
    // 3000 and 2990 travelled, a step of 20 becomes 10.
    step -= mTravelled - total;
    mTravelled = total;
    mScrolling = false;
  }
  float loop = start - end;
  size_t n = srollObjs.size();
  int cands = static_cast<int>(mCandidates.size());
  for (size_t j = 0; j < n; ++j) {
    engine::Node* slot = srollObjs[j];
    float& x = slot->rect().anchoredPosition.x;
    x -= step;
    // Without a positive distance between the markers no slot jumps. The 0.001 lets a slot that
    // rounding left just short of the end jump as well.
    if (loop > 0 && x <= end + 0.001f) {
      x += loop;
      if (mJumpsLeft > 0 && --mJumpsLeft == 0) {
        // The result comes in on this slot; the others show its neighbours.
        for (size_t k = 0; k < n && cands > 0; ++k) {
          if (k == j) continue;
          // The C++ remainder keeps the sign, hence the correction below: with k = 0, mResultIdx =
          // 2 and 6 slots and candidates, -2 becomes 4.
          int idx = (static_cast<int>(k) + mResultIdx - static_cast<int>(n) + 2) % cands;
          if (idx < 0) idx += cands;
          SetSlot(srollObjs[k], mCandidates[static_cast<size_t>(idx)]);
        }
        SetSlot(slot, mResult);
        mResultSlot = slot;
      }
    }
  }
  if (stop) {
    SetImage(mResultSlot, selectImg, selectColor);
    if (mResultSlot) {
      // A short pop marks the stop.
      auto& tweens = world()->tweens();
      auto pop = tweens.Sequence(mResultSlot);
      pop.Append(tweens.Scale(mResultSlot, 1.18f, 0.12f)).Append(tweens.Scale(mResultSlot, 1.f, 0.18f));
    }
    // mCallback is emptied first and the call goes through a zero-second timer, so the callback
    // runs outside this loop and may start another scroll without its own callback being lost.
    auto cb = std::move(mCallback);
    mCallback = nullptr;
    if (cb) ExtendUtils::DoDelayCallBack(this, 0.f, std::move(cb));
  }
}

// Takes the highlight and any scale left by the pop off the result slot, so a reused dialog does
// not open with it marked.
void UILevelWheelCtrl::OnClose() {
  SetImage(mResultSlot, normalImg, normalColor);
  if (mResultSlot) mResultSlot->rect().localScale = {1, 1};
}
