#pragma once
// Small decorations placed on screen elements:
//   PSScale           scales the particle systems below it uniformly
//   HSVAniScript      passes hue, saturation and value changes to its image
//   AnimatorSkeletonCtrl  plays a skeletal animation when an animation event
//                     names it, looping when the animator's state loops
//   TmpOutLineSetter  gives its text an outline width and colour
//   TextSkew          slants its text like italics: the top of every glyph
//                     moves `slope` design pixels to the right
#include <string>

#include "core/fbehaviour.h"
#include "engine/math.h"

namespace engine {
class Animator;
}

class PSScale : public FBehaviour {
 public:
  float psScaleFloat = 0.5f;
  void Start() override;
};

class HSVAniScript : public FBehaviour {
 public:
  int Hue = 0;  // degrees turned round the colour wheel
  float Saturation = 1;
  float Value = 1;
  void Start() override;
  void Update(float dt) override;
  // `base` with its hue turned by `hue` degrees and its saturation and value
  // multiplied.
  static engine::Color Apply(engine::Color base, int hue, float saturation, float value);

 private:
  engine::Color base_;
  int lastHue_ = 0;
  float lastSat_ = 1, lastVal_ = 1;
  bool started_ = false;
};

class AnimatorSkeletonCtrl : public FBehaviour {
 public:
  engine::Animator* skeleton = nullptr;  // the skeletal animation's view
  void OnCreated() override;
  void OnSkeletonAniStart(const std::string& name);
};

class TmpOutLineSetter : public FBehaviour {
 public:
  float OutLineWidth = 3;
  engine::Color Color{0, 0, 0, 1};
  void Start() override { SetOutLine(OutLineWidth, Color); }
  void SetOutLine(float width, engine::Color color);
};

class TextSkew : public FBehaviour {
 public:
  float slope = 12;
  void Start() override { SetSlope(slope); }
  void OnEnable() override { SetSlope(slope); }
  void SetSlope(float value);
};
