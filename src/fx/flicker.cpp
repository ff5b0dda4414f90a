/*
 * Alternates two timers that start each other: the end of t1 opens the shown phase, which starts
 * t2, and the end of t2 opens the hidden phase, which starts t1 again. Init builds the pair once a
 * target is set and does nothing when both exist, so it can be called from several entry points.
 * When a slide is used, the next timer starts only after the slide has finished, so its 0.5
 * seconds come on top of the phase lengths.
 */
#include "fx/flicker.h"

#include "core/utils.h"
#include "engine/ui/animation.h"
#include "engine/world.h"
#include "fx/timer_widgets.h"

// Defined here because the header only forward-declares the two view classes, and unique_ptr needs
// the complete types to delete them.
Flicker::Flicker() = default;
Flicker::~Flicker() = default;

void Flicker::Init() {
  if (!target || (t1 && t2)) return;
  engine::Ref<Flicker> self(this);
  t1 = std::make_unique<Timer>(node(), StealthTime, Timer::Action{}, [self] {
    if (self) self->BeginShown();
  });
  // The views are made before t2, which receives plain pointers to them. Either child may be
  // missing; the timer then gets null for it.
  auto* text = TransformHelper::FindChildByName<engine::Text>(target, "Text_Time");
  auto* slider = TransformHelper::FindChildByName<engine::Slider>(target, "Slider");
  mText = text ? std::make_unique<TimerTextView>(text) : nullptr;
  mSlider = slider ? std::make_unique<TimerSliderView>(slider) : nullptr;
  t2 = std::make_unique<Timer>(target, mSlider.get(), DisplayTime, Timer::Action{}, [self] {
    if (self) self->BeginHidden();
  }, Timer::Action{}, mText.get());
  t1->Start();
}

void Flicker::SetTime(int stealthTime, int displayTime) {
  StealthTime = stealthTime;
  DisplayTime = displayTime;
  if (!t1 || !t2) {
    Init();
    return;
  }
  // Both timers take the new durations, and the phase that was running
  // starts again with its new length (a reset alone would stop the cycle
  // for good, leaving the target hidden).
  bool shown = !t2->isStop();
  bool hidden = !t1->isStop();
  t1->Reset(stealthTime, false);
  t2->Reset(displayTime, false);
  Timer* running = shown ? t2.get() : hidden ? t1.get() : nullptr;
  if (!running) return;  // sliding between phases, or stopped by the owner
  running->Start();
  // Started and then paused, so that the Resume in OnEnable picks the phase up with its new
  // length.
  if (!isActiveAndEnabled()) running->Pause();
}

// Slides by the difference between the goal and the current place, both in the parent's space.
// With nothing to move or nowhere to go, the continuation runs at once so the cycle does not
// stall.
void Flicker::MoveEffectTo(engine::Node* pos, std::function<void()> then) {
  engine::Node* e = effect ? effect : target;
  if (!e || !pos) {
    if (then) then();
    return;
  }
  engine::Vec2 before = e->rect().anchoredPosition;
  engine::Vec2 local = e->parent() ? e->parent()->rect().WorldToLocal(pos->rect().WorldPosition())
                                   : pos->rect().WorldPosition();
  engine::Vec2 to = before + (local - e->rect().LocalPosition());
  world()->tweens().Move(e, to, 0.5f).OnComplete(std::move(then));
}

void Flicker::BeginShown() {
  if (ShowAction) ShowAction();
  if (!ShowPos) {
    if (target) target->SetActive(true);
    if (t2) t2->Start();
    return;
  }
  if (!isSkill && anim) anim->SetEnabled(true);
  if (isSkill && target) target->rect().localScale = {1, 1};
  engine::Ref<Flicker> self(this);
  MoveEffectTo(ShowPos, [self] {
    if (!self) return;
    if (self->target) self->target->SetActive(true);
    // In skill mode the countdown is not started, so after the slide the target stays until
    // SoonHide or another call ends the phase.
    if (!self->isSkill && self->t2) self->t2->Start();
  });
}

void Flicker::BeginHidden() {
  if (!HidePos) {
    if (target) target->SetActive(false);
    if (StealthAction) StealthAction();
    if (t1) t1->Start();
    return;
  }
  if (anim) anim->SetEnabled(true);
  engine::Ref<Flicker> self(this);
  MoveEffectTo(HidePos, [self] {
    if (!self) return;
    if (self->StealthAction) self->StealthAction();
    if (self->t1) self->t1->Start();
  });
}

void Flicker::SoonShow(bool skill) {
  isSkill = skill;
  Init();
  if (t1) t1->Reset(0, true);
  if (t2) t2->Reset(0, true);
  BeginShown();
}

void Flicker::SoonHide() {
  // Clears the skill mode left by SoonShow, so the next shown phase is timed again.
  isSkill = false;
  Init();
  if (t1) t1->Reset(0, true);
  if (t2) t2->Reset(0, true);
  BeginHidden();
}

void Flicker::Stop() {
  Init();
  if (t2) t2->Stop();
}

void Flicker::Continue() {
  if (t2) t2->Start();
}

// Looks only at the shown phase's timer, and is also true before Init has built one.
bool Flicker::isStop() const { return !t2 || t2->isStop(); }

void Flicker::Start() {
  if (!isNeedControl) Init();
}

void Flicker::OnEnable() {
  Init();
  if (t1) t1->Resume();
  if (t2) t2->Resume();
}

void Flicker::OnDisable() {
  if (t1) t1->Pause();
  if (t2) t2->Pause();
}
