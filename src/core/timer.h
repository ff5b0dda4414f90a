#pragma once
// A countdown or periodic clock with whole-second ticks, shown as "mm:ss"
// text and as a slider when those are given.
//
// The clock is a wait tween on the host node, so it follows game time and
// dies with the host. Stop, Pause and Resume act on every tween of the host:
// a host should carry no other animations. A paused timer keeps the fraction
// of the current second and still counts as running.
//
// A Timer is a plain object owned by a component; destroying it stops its
// clock. It is neither copyable nor movable (its clock calls back into it).
#include <functional>
#include <memory>
#include <string>

#include "engine/ref.h"
#include "engine/tween.h"

namespace engine {
class Node;
}

// Implemented by text widgets that can show a timer.
class ITimerText {
 public:
  virtual ~ITimerText() = default;
  virtual void SetText(const std::string& text) = 0;
};

// Implemented by slider widgets that can show a timer.
class ITimerSlider {
 public:
  virtual ~ITimerSlider() = default;
  virtual void SetMinMax(float min, float max) = 0;
  virtual void SetValue(float value) = 0;
};

class Timer {
 public:
  using Action = std::function<void()>;

  Timer(engine::Node* tf, int maxTime, Action UpdateAction = {}, Action EndAction = {}, Action StartAction = {},
        ITimerText* text = nullptr);
  Timer(engine::Node* tf, ITimerSlider* slider, int maxTime, Action UpdateAction = {}, Action EndAction = {},
        Action StartAction = {}, ITimerText* text = nullptr);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  // Countdown: curTime drops by one every second. Below zero the end action
  // (when set) runs and the timer resets and stops.
  void Start();
  // updateAction every maxTime seconds; curTime does not change.
  void LoopTimerStart();
  // endAction once, maxTime seconds from now.
  void StartOnce();

  void Stop();
  void Pause();
  void Resume();
  bool isStop() const;
  // maxTime != 0 becomes the new maxTime; curTime = maxTime; runs updateAction
  // when isUpdate; stops the clock. Text and slider are left as they are.
  void Reset(int maxTime = 0, bool isUpdate = true);

  void InitText(ITimerText* text);
  void InitSlider(ITimerSlider* slider);
  void UpdateText();
  void UpdateSlider();

  int MaxTime() const { return maxTime; }
  void SetMaxTime(int value) { maxTime = value; }
  int CurTime() const { return curTime; }

  // "mm:ss" of whole seconds; minutes are not limited to two digits.
  static std::string ToTimeFormat(int seconds);

  Action startAction;
  Action updateAction;
  Action endAction;

 private:
  // A widget hook, observed weakly when the widget is an engine object.
  template <class T>
  struct Hook {
    T* ptr = nullptr;
    std::weak_ptr<engine::LifeToken> token;
    bool watched = false;
    void Set(T* p);
    T* get() const { return ptr && (!watched || !token.expired()) ? ptr : nullptr; }
  };

  bool BeginStart();
  void OnTick();
  engine::TweenManager* Tweens() const;

  engine::TweenHandle tween;
  int maxTime = 0;
  int curTime = 0;
  engine::Ref<engine::Node> tf;
  bool hasHost = false;
  Hook<ITimerText> text;
  Hook<ITimerSlider> slider;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);  // callbacks check it: the timer may die in one
};
