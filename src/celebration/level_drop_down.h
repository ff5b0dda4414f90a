#pragma once
// The small level-up banner of the main screen (not a dialog): on an ordinary
// level-up it drops from "HidePos" to "DropDownPos" showing the new level
// ("TextLevel") and its gold ("TextGold", rolled), sends the gold flying to
// the gold counter, and after `Duration` seconds runs the callback and goes
// back up. One per main screen.
#include <functional>

#include "core/fbehaviour.h"
#include "core/service.h"
#include "engine/math.h"

class TextValueChanger;
namespace engine {
class Text;
}

class LevelDropDown : public FBehaviour, public core::Service<LevelDropDown> {
 public:
  struct Param {
    int level = 1;
    float rewardGold = 0;
    std::function<void()> callfunc;
  };
  float Duration = 2;
  float DropTime = 1;

  void Start() override;
  void Show(const Param& param);

  bool IsShowing() const { return mShowing; }

 private:
  void Locate();
  engine::Vec2 mShownPos{}, mHiddenPos{};
  engine::Text* mTextLevel = nullptr;
  TextValueChanger* mTextGold = nullptr;
  bool mLocated = false;
  bool mShowing = false;
  uint64_t mSeq = 0;
};
