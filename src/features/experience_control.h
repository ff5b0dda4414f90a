#pragma once
// The experience bar of the main screen: a fill ("Fill", the slider's value
// over its maximum), the level text ("Text"), the level-up animation
// ("ArmatureLevelup") and the XP-rush text ("TextSkill"). AddExperience
// animates a gain inside the level, or a level-up: the bar fills, the
// animation plays, the next level shows and the bar refills to what is left.
#include <functional>

#include "core/fbehaviour.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class ExperienceControl : public FBehaviour {
 public:
  engine::Image* Fill = nullptr;
  engine::Text* LevelText = nullptr;
  engine::Node* ArmatureLevelup = nullptr;
  engine::Node* TextSkill = nullptr;
  // The level-up animation's length.
  float LevelupTime = 1.0f;
  // Experience needed to leave a level (the level tables).
  std::function<float(int level)> needOf;
  std::function<bool()> isXpRushActive;

  void OnCreated() override;

  // The slider.
  float value() const { return mValue; }
  void setValue(float v);
  float maxValue() const { return mMax; }

  void AddExperience(float curexe, int level, std::function<void()> endFunc);

 private:
  void SetLevelText(int level);
  void TweenTo(float to, float seconds, std::function<void()> done);
  float mValue = 0;
  float mMax = 1;
  uint64_t mSeq = 0;  // a newer animation overrides a running one
};
