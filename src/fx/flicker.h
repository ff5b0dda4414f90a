#pragma once
// The hide-and-show cycle of a floating offer button: hidden for
// StealthTime seconds, shown for DisplayTime seconds with a countdown (the
// target's children "Text_Time" and "Slider"), and again. With ShowPos /
// HidePos the element `effect` slides between them instead of the target
// being switched off. Disabling the component pauses the cycle.
#include <functional>
#include <memory>

#include "core/fbehaviour.h"
#include "core/timer.h"

namespace engine {
class Animator;
}
class TimerTextView;
class TimerSliderView;

class Flicker : public FBehaviour {
 public:
  Flicker();
  ~Flicker() override;

  engine::Node* target = nullptr;
  engine::Node* effect = nullptr;
  engine::Node* HidePos = nullptr;
  engine::Node* ShowPos = nullptr;
  int StealthTime = 300;
  int DisplayTime = 60;
  std::function<void()> ShowAction;
  std::function<void()> StealthAction;
  bool isNeedControl = false;
  engine::Animator* anim = nullptr;
  bool isSkill = false;
  std::unique_ptr<Timer> t1;  // hidden phase, on this component's node
  std::unique_ptr<Timer> t2;  // shown phase, on the target (drives its countdown)

  void Init();
  void SetTime(int stealthTime, int displayTime);
  void SoonShow(bool skill);
  void SoonHide();
  void Stop();
  void Continue();
  bool isStop() const;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void BeginShown();
  void BeginHidden();
  void MoveEffectTo(engine::Node* pos, std::function<void()> then);
  std::unique_ptr<TimerTextView> mText;
  std::unique_ptr<TimerSliderView> mSlider;
};
