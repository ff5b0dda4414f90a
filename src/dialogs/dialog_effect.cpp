/*
 * Builds the shared scale and rotation tweens in the world of the node they act on. A null node
 * gives an empty handle and runs no callback. Apart from Rotate360, which reads only the time, the
 * operations run the start function at once and copy the end function with its data into the
 * tween, because the Param may be gone when the tween ends.
 */
#include "dialogs/dialog_effect.h"

#include "engine/node.h"
#include "engine/world.h"

namespace {
void Run(const DialogEffect::Callback& fn, const std::any& data) {
  if (fn) fn(data);
}
engine::TweenManager& Tweens(engine::Node* tf) { return tf->world()->tweens(); }
}  // namespace

engine::TweenHandle DialogEffect::ScaleShow(engine::Node* tf, const Param& param) {
  if (!tf) return {};
  Run(param.startFunc, param.startFuncData);
  float t = param.time;
  tf->rect().localScale = {0, 0};
  auto tw = Tweens(tf).Scale(tf, 1.f, t);
  // The keys are scaled by t, so for 0.5 s they fall at 0, 0.25, 0.35, 0.45 and 0.5. As the scale
  // runs from 0 to 1, each curve value is the scale itself.
  tw.SetEase(engine::AnimationCurve{{0, 0}, {0.5f * t, 1.2f}, {0.7f * t, 1}, {0.9f * t, 1.1f}, {t, 1}});
  Callback end = param.endFunc;
  std::any data = param.endFuncData;
  tw.OnComplete([end, data] { Run(end, data); });
  return tw;
}

engine::TweenHandle DialogEffect::ScaleHide(engine::Node* tf, const Param& param) {
  if (!tf) return {};
  Run(param.startFunc, param.startFuncData);
  float t = param.time;
  tf->rect().localScale = {1, 1};
  auto tw = Tweens(tf).Scale(tf, 0.f, t);
  // The scale runs from 1 to 0, so a curve value v shows as 1 - v: the key at -0.2 gives the
  // growth to 1.2.
  tw.SetEase(engine::AnimationCurve{{0, 0}, {0.3f * t, -0.2f}, {t, 1}});
  Callback end = param.endFunc;
  std::any data = param.endFuncData;
  tw.OnComplete([end, data] { Run(end, data); });
  return tw;
}

engine::TweenHandle DialogEffect::Breath(engine::Node* tf, const Param& param) {
  if (!tf) return {};
  Run(param.startFunc, param.startFuncData);
  float t = param.time;
  auto& tweens = Tweens(tf);
  Callback end = param.endFunc;
  std::any data = param.endFuncData;
  auto seq = tweens.Sequence(tf);
  // Each half takes t / 2. Param's scaleGain defaults to 0, so a caller must set it to get a pulse
  // that grows.
  seq.Append(tweens.Scale(tf, param.scaleGain, t / 2)).Append(tweens.Scale(tf, 1.f, t / 2));
  // Without an end function the breath calls nothing: a pure decoration.
  if (end) seq.AppendCallback([end, data] { Run(end, data); });
  seq.SetLoops(-1);
  return seq;
}

engine::TweenHandle DialogEffect::Rotate360(engine::Node* tf, const Param& param) {
  if (!tf) return {};
  auto tw = Tweens(tf).Rotate(tf, 360.f, param.time);
  // Relative adds the turn to the node's current angle, and linear easing keeps the speed even
  // across the loop's seam.
  tw.SetRelative().SetEase(engine::Ease::Linear).SetLoops(-1);
  return tw;
}

engine::TweenHandle DialogEffect::Explosion(engine::Node* tf, const Param& param) {
  if (!tf) return {};
  Run(param.startFunc, param.startFuncData);
  float t = param.time;
  tf->rect().localScale = {0, 0};
  auto& tweens = Tweens(tf);
  Callback end = param.endFunc;
  std::any data = param.endFuncData;
  auto seq = tweens.Sequence(tf);
  // Scaling from 0 to 0 serves as a pause; its 0.5 s is fixed, whatever the time.
  seq.Append(tweens.Scale(tf, 0.f, 0.5f))
      .Append(tweens.Scale(tf, engine::Vec2{10, 10}, t / 2))
      .AppendCallback([end, data] { Run(end, data); });
  return seq;
}
