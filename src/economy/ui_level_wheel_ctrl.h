#pragma once
// The multiplier strip: a horizontal row of slots that scrolls to the left
// and stops on a drawn multiplier. Each slot shows "x" + the value ("##.##"),
// or "?" for a negative value, in its child "Text"; its child "RawImage" takes
// `normalImg` / `selectImg` (sprite ids). A slot whose x reaches `end` jumps
// back by `start` - `end`. The scroll covers exactly `scrollCount` slot
// widths; the slot that makes the (scrollCount - 3)-th jump shows the result
// and is the one the strip stops on. Built from its layout: the slots are the
// children of "Content", the markers the children "Start" and "End".
#include <functional>
#include <string>
#include <vector>

#include "core/fbehaviour.h"
#include "engine/math.h"
#include "engine/ref.h"

class UILevelWheelCtrl : public FBehaviour {
 public:
  // Updated every 1/60 s even inside long frames: the stop of the wheel gives the reward.
  UILevelWheelCtrl() { updateEverySixtieth_ = true; }
  std::vector<engine::Node*> srollObjs;  // the slots, in strip order
  float start = 0;                       // x where a jumping slot re-enters
  float end = 0;                         // x where a slot jumps back
  float speed = 2000;
  int scrollCount = 20;
  std::string normalImg;
  std::string selectImg;
  // Tints of the result slot's "RawImage" with each image.
  engine::Color normalColor{1, 1, 1, 0.12f};
  engine::Color selectColor{1, 0.88f, 0.3f, 0.9f};

  void OnCreated() override;
  void OnEnable() override;
  void Update(float dt) override;

  // Keeps the candidates and shows them from a random offset.
  void initRate(const std::vector<double>& candidates);
  // Slot i shows values[i].
  void ResetWheel(const std::vector<double>& values);
  // Scrolls to `result`; `callback` runs on the frame after the strip stops.
  void StartScroll(double result, std::function<void()> callback);
  // Puts the normal image back on the result slot.
  void OnClose();

  bool IsScrolling() const { return mScrolling; }
  double Result() const { return mResult; }
  int ResultIndex() const { return mResultIdx; }
  engine::Node* ResultSlot() const { return mResultSlot; }
  float Travelled() const { return mTravelled; }
  float SlotWidth() const { return mWidth; }
  // The text a slot shows for a value.
  static std::string SlotText(double value);
  // The slot's shown text ("" when it has none).
  static std::string TextOf(engine::Node* slot);

 private:
  void SetSlot(engine::Node* slot, double value);
  void SetImage(engine::Node* slot, const std::string& sprite, engine::Color color);
  void ResetPositions();

  std::vector<double> mCandidates;
  std::vector<float> mInitX;
  double mResult = 0;
  int mResultIdx = -1;
  engine::Node* mResultSlot = nullptr;
  std::function<void()> mCallback;
  float mWidth = 0;
  float mTravelled = 0;
  int mJumpsLeft = 0;
  bool mScrolling = false;
};
