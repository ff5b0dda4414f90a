#pragma once
// Decorative effects of the FEffect family, placed on screen elements:
//   Breath      a pulse to BreathScaleGain and back every Time seconds, from
//               start (after delayTime when it is not 0)
//   Explosion   each time it is enabled: nothing, then a burst to scale 10
//   Rotate360   a full turn every Time seconds, from start, without end
//   ItemFalling one item per sprite falls from above the screen to below it
//               at its own speed, restarting without end
//   Carousel    its "CarouselImage" cycles through spritesList: every 4 s it
//               pops out, takes the next sprite and pops back in
//   FixFullScreen  one frame after start, sizes its element to the dialog
//               presenter's area (the whole window, whatever its shape) and
//               puts it at the height of referenceObj when one is given
#include <functional>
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

class Carousel : public FBehaviour {
 public:
  static constexpr float kPeriod = 4;
  std::vector<std::string> spritesList;
  void Start() override;
  void OnDestroy() override;
  // Pops the image out, moves to the next sprite and pops it back in.
  void Advance();
  int index() const { return index_; }

 private:
  engine::Node* image();
  int index_ = 0;
  int timer_ = 0;
};

class FixFullScreen : public FBehaviour {
 public:
  engine::Node* referenceObj = nullptr;
  // Runs once the element has its full size (effects that fill the window
  // start from here).
  std::function<void()> onFixed;
  void Start() override;
  bool fixed() const { return fixed_; }

 private:
  void Fix();
  bool fixed_ = false;
};
