#pragma once
// The shared pop-in, pop-out and idle animations of dialogs and effects.
// Every operation acts on one node's transform and returns the tween, bound
// to that node (it dies with the node).
#include <any>
#include <functional>

#include "engine/tween.h"

namespace engine {
class Node;
}

struct DialogEffectParam {
  float time = 0.5f;
  std::function<void(const std::any&)> startFunc;
  std::any startFuncData;
  std::function<void(const std::any&)> endFunc;
  std::any endFuncData;
  float scaleGain = 0;

  // A step of `time` seconds that runs `end` (no argument) when it is over.
  static DialogEffectParam Timed(float time, std::function<void()> end) {
    DialogEffectParam p;
    p.time = time;
    p.endFunc = [end = std::move(end)](const std::any&) {
      if (end) end();
    };
    return p;
  }
};

class DialogEffect {
 public:
  using Callback = std::function<void(const std::any&)>;
  using Param = DialogEffectParam;

  // Scale 0 -> 1 over time, overshooting to 1.2 and settling through 1.1.
  static engine::TweenHandle ScaleShow(engine::Node* tf, const Param& param = {});
  // Scale 1 -> 0 over time, growing to 1.2 first.
  static engine::TweenHandle ScaleHide(engine::Node* tf, const Param& param = {});
  // A pulse to scaleGain and back, repeated every `time` seconds without end.
  static engine::TweenHandle Breath(engine::Node* tf, const Param& param = {});
  // A full turn every `time` seconds, without end.
  static engine::TweenHandle Rotate360(engine::Node* tf, const Param& param = {});
  // From nothing: scale 0 for 0.5 s, then to 10 over time / 2.
  static engine::TweenHandle Explosion(engine::Node* tf, const Param& param = {});
};
