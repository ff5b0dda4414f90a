/*
 * Pushes values from component fields into the images, texts, animators and particle systems found
 * on or below the same node. Scale, outline and slant are written when the component starts or its
 * setter is called. The colour change instead compares its fields every frame and recomputes from
 * the colour saved at start, so repeated changes do not add up.
 */
#include "fx/decorations.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/animation.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "fx/particle_system.h"

void PSScale::Start() {
  std::vector<ParticleSystem*> systems;
  node()->GetComponentsInChildren<ParticleSystem>(systems, true);
  for (ParticleSystem* ps : systems) ps->node()->rect().localScale = {psScaleFloat, psScaleFloat};
}

// Goes from RGB to hue, saturation and value, adjusts them, and goes back; alpha is untouched.
// Pure red with hue 120 gives h = 120, sector 2 and x = 0, so the result is pure green.
engine::Color HSVAniScript::Apply(engine::Color c, int hue, float saturation, float value) {
  float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
  float v = mx, d = mx - mn;
  float s = mx > 0 ? d / mx : 0;
  float h = 0;
  if (d > 0) {
    if (mx == c.r)
      h = std::fmod((c.g - c.b) / d, 6.f);
    else if (mx == c.g)
      h = (c.b - c.r) / d + 2;
    else
      h = (c.r - c.g) / d + 4;
    h *= 60;
  }
  // When red is the largest channel h can be as low as -60; adding two full turns keeps the fmod
  // result from going negative for hues down to -660.
  h = std::fmod(h + static_cast<float>(hue) + 720.f, 360.f);
  s = std::clamp(s * saturation, 0.f, 1.f);
  v = std::clamp(v * value, 0.f, 1.f);
  float cc = v * s, x = cc * (1 - std::fabs(std::fmod(h / 60.f, 2.f) - 1)), m = v - cc;
  float r = 0, g = 0, b = 0;
  int sector = static_cast<int>(h / 60.f) % 6;
  switch (sector) {
    case 0: r = cc, g = x; break;
    case 1: r = x, g = cc; break;
    case 2: g = cc, b = x; break;
    case 3: g = x, b = cc; break;
    case 4: r = x, b = cc; break;
    default: r = cc, b = x; break;
  }
  return {r + m, g + m, b + m, c.a};
}

void HSVAniScript::Start() {
  if (auto* img = node()->GetComponent<engine::Image>()) base_ = img->color;
  started_ = true;
  lastHue_ = Hue + 1;  // the first frame passes every value
}

void HSVAniScript::Update(float) {
  if (!started_) return;
  if (Hue == lastHue_ && Saturation == lastSat_ && Value == lastVal_) return;
  lastHue_ = Hue;
  lastSat_ = Saturation;
  lastVal_ = Value;
  if (auto* img = node()->GetComponent<engine::Image>()) img->color = Apply(base_, Hue, Saturation, Value);
}

void AnimatorSkeletonCtrl::OnCreated() {
  if (!skeleton) skeleton = node()->GetComponentInChildren<engine::Animator>();
}

void AnimatorSkeletonCtrl::OnSkeletonAniStart(const std::string& name) {
  if (!skeleton) return;
  // Looping is decided by the animator on this node, not by the skeleton; without one the
  // animation plays once.
  auto* animator = node()->GetComponent<engine::Animator>();
  bool loop = animator ? animator->currentLoops() : false;
  skeleton->Play(name, loop);
}

void TmpOutLineSetter::SetOutLine(float width, engine::Color color) {
  // Stored first, so Start, which passes these fields back in, repeats the latest choice.
  OutLineWidth = width;
  Color = color;
  if (auto* t = node()->GetComponent<engine::Text>()) {
    t->outlineWidth = width;
    t->outlineColor = color;
  }
}

void TextSkew::SetSlope(float value) {
  slope = value;
  if (auto* t = node()->GetComponent<engine::Text>()) t->skew = value;
}
