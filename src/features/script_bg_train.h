#pragma once
// The decorative train of the main screen's background: every 8 to 12
// triggers it departs ("bg_chufa", once) and then runs on ("bg_chixu",
// looping). The screen binds the trigger (each spin start).
#include "core/fbehaviour.h"

namespace engine {
class Animator;
}

class ScriptBgTrain : public FBehaviour {
 public:
  engine::Animator* Anim = nullptr;  // set by the screen (or found on the node)
  int mCounter = 0;
  bool triggerOnSpin = true;  // TryPlayAni at every "EV_ROLLING_START"

  void Start() override;
  void TryPlayAni();
  void OnComplete(const std::string& state);
};
