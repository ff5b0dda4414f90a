#pragma once
// Decorative effects of the FEffect family, placed on screen elements:
//   Breath      a pulse to BreathScaleGain and back every Time seconds, from
//               start (after delayTime when it is not 0)
//   Explosion   each time it is enabled: nothing, then a burst to scale 10
//   Rotate360   a full turn every Time seconds, from start, without end
//   ItemFalling one item per sprite falls from above the screen to below it
//               at its own speed, restarting without end
#include <string>
#include <vector>

#include "dialogs/f_effect.h"
#include "engine/tween.h"

class Breath : public FEffect {
 public:
  float BreathScaleGain = 1.2f;
  float delayTime = 0;
  void Start() override;
  engine::TweenHandle tween;
};

class Explosion : public FEffect {
 public:
  void OnEnable() override;
};

class Rotate360 : public FEffect {
 public:
  void Start() override;
};

class ItemFalling : public FEffect {
 public:
  float SpaceRate = 1.2f;
  float HeightSpaceDis = 200;
  std::vector<std::string> spriteList;
  // The item template's resource path; a plain image when empty.
  std::string itemFalling;
  float MinSpeed = 0.5f;
  float MaxSpeed = 1;
  float Duration = 5;
  // The size of one item's picture (the template's size when it has one).
  float spriteWidth = 120;

  void Start() override;
  std::vector<engine::Node*> items;

 private:
  void Fall(engine::Node* item, float seconds);
};
