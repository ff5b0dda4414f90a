#pragma once
// Small effect components. ScaleShow and Star pop their node in (scale 0,
// then DialogEffect::ScaleShow) `Time` seconds after it becomes active;
// DelayScaleShow sets the scale straight to 1 when the time is up. All three
// set the scale to 0 when the node is deactivated.
#include "core/fbehaviour.h"
#include "engine/scheduler.h"

class FEffect : public FBehaviour {
 public:
  float Time = 2;
};

class ScaleShow : public FEffect {
 public:
  void OnEnable() override;
  void OnDisable() override;

 protected:
  virtual void Reveal();
  virtual bool ZeroOnEnable() const { return true; }
};

class Star : public ScaleShow {};

class DelayScaleShow : public ScaleShow {
 protected:
  void Reveal() override;
  bool ZeroOnEnable() const override { return false; }
};
