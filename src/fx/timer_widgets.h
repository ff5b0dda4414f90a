/*
 * Two thin views forward a timer's text, range and value to engine widgets; each holds its widget
 * through a Ref, so calls after the widget is destroyed do nothing.
 */
#pragma once
// Adapters that let a Timer show its count on engine widgets.
#include "core/timer.h"
#include "engine/ref.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

class TimerTextView : public ITimerText {
 public:
  explicit TimerTextView(engine::Text* t) : text_(t) {}
  void SetText(const std::string& s) override {
    if (engine::Text* t = text_.get()) t->SetText(s);
  }

 private:
  engine::Ref<engine::Text> text_;
};

class TimerSliderView : public ITimerSlider {
 public:
  explicit TimerSliderView(engine::Slider* s) : slider_(s) {}
  void SetMinMax(float min, float max) override {
    if (engine::Slider* s = slider_.get()) {
      s->SetMinValue(min);
      s->SetMaxValue(max);
    }
  }
  void SetValue(float v) override {
    // Set without notifying, so the timer's progress does not fire the slider's change listeners.
    if (engine::Slider* s = slider_.get()) s->SetValueWithoutNotify(v);
  }

 private:
  engine::Ref<engine::Slider> slider_;
};
