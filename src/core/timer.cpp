/*
 * Runs a countdown, a periodic callback or a one-shot callback on a single tween handle. Each kind
 * of start goes through BeginStart, which refuses a new clock while the present one is active. The
 * actions are caller code and may destroy the timer, so a weak copy of life_ is checked before
 * members are touched again after one has run.
 */
#include "core/timer.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/world.h"

template <class T>
void Timer::Hook<T>::Set(T* p) {
  ptr = p;
  token.reset();
  // An unwatched widget, one that is not an engine object, is taken as alive for as long as the
  // hook holds it, so it must outlive its use here.
  watched = false;
  if (auto* obj = dynamic_cast<engine::Object*>(p)) {
    token = obj->Token();
    watched = true;
  }
}

Timer::Timer(engine::Node* host, int max, Action UpdateAction, Action EndAction, Action StartAction,
             ITimerText* txt)
    : startAction(std::move(StartAction)),
      updateAction(std::move(UpdateAction)),
      endAction(std::move(EndAction)),
      maxTime(max),
      curTime(max),
      tf(host),
      hasHost(host != nullptr) {
  if (txt) InitText(txt);
}

Timer::Timer(engine::Node* host, ITimerSlider* sld, int max, Action UpdateAction, Action EndAction,
             Action StartAction, ITimerText* txt)
    : Timer(host, max, std::move(UpdateAction), std::move(EndAction), std::move(StartAction), txt) {
  if (sld) InitSlider(sld);
}

// The tween's callbacks capture this, so the clock must not outlive the timer.
Timer::~Timer() { tween.Kill(); }

engine::TweenManager* Timer::Tweens() const {
  if (engine::Node* n = tf.get()) return &n->world()->tweens();
  if (hasHost) return nullptr;  // the host is gone: no clock can run on it
  engine::World* w = engine::World::Current();
  return w ? &w->tweens() : nullptr;
}

std::string Timer::ToTimeFormat(int seconds) {
  // For example, 3725 seconds gives "62:05".
  return fmt::format("{:02d}:{:02d}", seconds / 60, seconds % 60);
}

void Timer::InitText(ITimerText* t) {
  text.Set(t);
  UpdateText();
}

void Timer::InitSlider(ITimerSlider* s) {
  slider.Set(s);
  if (ITimerSlider* p = slider.get()) p->SetMinMax(0.f, static_cast<float>(maxTime));
  UpdateSlider();
}

void Timer::UpdateText() {
  if (ITimerText* t = text.get()) t->SetText(ToTimeFormat(std::max(0, curTime)));
}

void Timer::UpdateSlider() {
  if (ITimerSlider* s = slider.get()) s->SetValue(static_cast<float>(std::max(0, curTime)));
}

bool Timer::isStop() const { return !tween.IsActive(); }

// Shared first step of every start: refresh, run the start action, and tell
// whether a new clock is needed.
bool Timer::BeginStart() {
  std::weak_ptr<int> alive = life_;
  UpdateText();
  if (startAction) startAction();
  // Expiry is tested first because isStop reads a member. The start action may also have started
  // the timer itself, and then no second clock is made.
  if (alive.expired() || !isStop()) return false;
  return true;
}

void Timer::Start() {
  if (!BeginStart()) return;
  engine::TweenManager* tw = Tweens();
  if (!tw) return;
  std::weak_ptr<int> alive = life_;
  tween = tw->Wait(tf.get(), 1.f).SetLoops(-1).OnStepComplete([this, alive] {
    if (!alive.expired()) OnTick();
  });
}

// With maxTime 3 the ticks leave 2, 1 and 0; the fourth reaches -1 and runs the end action. Reset
// then puts curTime back to 3 and stops the clock, including one the end action started. Without
// an end action curTime keeps falling below zero while text and slider stay at 0.
void Timer::OnTick() {
  std::weak_ptr<int> alive = life_;
  curTime -= 1;
  if (curTime < 0 && endAction) {
    endAction();
    if (alive.expired()) return;
    Reset(0, true);
    if (alive.expired()) return;
  }
  UpdateText();
  UpdateSlider();
  if (updateAction) updateAction();
}

void Timer::LoopTimerStart() {
  if (!BeginStart()) return;
  engine::TweenManager* tw = Tweens();
  if (!tw) return;
  std::weak_ptr<int> alive = life_;
  // The period is fixed here: a later SetMaxTime counts from the next start.
  tween = tw->Wait(tf.get(), static_cast<float>(maxTime)).SetLoops(-1).OnStepComplete([this, alive] {
    if (alive.expired()) return;
    UpdateText();
    if (updateAction) updateAction();
  });
}

void Timer::StartOnce() {
  if (!BeginStart()) return;
  engine::TweenManager* tw = Tweens();
  if (!tw) return;
  if (!endAction) engine::Log::Warn("Timer::StartOnce without an end action does nothing visible");
  std::weak_ptr<int> alive = life_;
  // The tween has finished (the timer reads as stopped) when this runs, so the
  // end action may start the timer again.
  tween = tw->Wait(tf.get(), static_cast<float>(maxTime)).OnComplete([this, alive] {
    if (!alive.expired() && endAction) endAction();
  });
}

void Timer::Stop() {
  if (isStop()) return;
  if (engine::Node* n = tf.get()) n->world()->tweens().KillTarget(n);
  // Covers a timer without a host node, whose tween the call above cannot reach.
  tween.Kill();
}

void Timer::Pause() {
  if (isStop()) return;
  if (engine::Node* n = tf.get()) n->world()->tweens().PauseTarget(n);
  tween.Pause();
}

void Timer::Resume() {
  if (isStop()) return;
  if (engine::Node* n = tf.get()) n->world()->tweens().ResumeTarget(n);
  tween.Play();
}

void Timer::Reset(int max, bool isUpdate) {
  // Zero means "keep the present maximum", so a maximum of 0 cannot be set this way.
  if (max != 0) maxTime = max;
  curTime = maxTime;
  std::weak_ptr<int> alive = life_;
  if (isUpdate && updateAction) updateAction();
  if (alive.expired()) return;
  // Stopping comes last, so updateAction still sees a running clock as running, and a clock it
  // starts itself does not survive the reset.
  Stop();
}
