/*
 * Animates node properties and free values, and calls back at the moments when tweens and steps
 * end. The manager owns the top-level tweens and hands each one the seconds since its last visit;
 * the tween spends them on delay, body and loops, and returns what is left, or -1 if it goes on or
 * was stopped. A sequence owns its child tweens and passes the leftover from step to step. Killing
 * only sets a flag, and Sweep deletes the tween once no update is running, so a callback may kill
 * the tween that called it.
 */
#include "engine/tween.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/guard.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/world.h"

namespace engine {

// ---------------------------------------------------------------- easing

float EaseValue(Ease ease, float t) {
  // The ends are returned exactly, so the Back curves, which leave the 0..1 range in between,
  // still land on the target: OutBack is about 1.09 at 0.5 and 1 at the end.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  constexpr float c1 = 1.70158f;
  constexpr float c3 = c1 + 1;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::InBack: return c3 * t * t * t - c1 * t * t;
    case Ease::OutBack: {
      float u = t - 1;
      return 1 + c3 * u * u * u + c1 * u * u;
    }
  }
  return t;
}

AnimationCurve::AnimationCurve(std::initializer_list<CurveKey> keys) : AnimationCurve(std::vector<CurveKey>(keys)) {}

// Evaluate searches by time, so the keys must be sorted. The stable sort keeps keys of equal time
// in the given order, as AddKey's upper_bound does, which makes such a pair a jump from the first
// value to the last.
AnimationCurve::AnimationCurve(std::vector<CurveKey> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

void AnimationCurve::AddKey(CurveKey key) {
  auto it = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                             [](float t, const CurveKey& k) { return t < k.time; });
  keys_.insert(it, key);
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  if (time <= keys_.front().time || keys_.size() == 1) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  auto hi = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const CurveKey& k) { return t < k.time; });
  const CurveKey& k1 = *hi;
  const CurveKey& k0 = *(hi - 1);
  float span = k1.time - k0.time;
  if (span <= 0) return k1.value;
  if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;  // stepped
  float s = (time - k0.time) / span;
  float s2 = s * s, s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1;
  float h10 = s3 - 2 * s2 + s;
  float h01 = -2 * s3 + 3 * s2;
  float h11 = s3 - s2;
  // Cubic Hermite: the tangents are slopes over time, so span scales them to the 0..1 range of s.
  // Linear(0, 0, 2, 10) has slope 5; at time 1 the tangent terms are 1.25 and -1.25, and the
  // result is 5.
  return h00 * k0.value + h10 * span * k0.outTangent + h01 * k1.value + h11 * span * k1.inTangent;
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.f;
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

// ---------------------------------------------------------------- tween

Tween::Tween(TweenManager* manager, Kind kind, Node* target, float duration)
    : manager_(manager), kind_(kind), hasTarget_(target != nullptr), target_(target),
      duration_(std::max(0.f, duration)), at_(manager->Now()) {}

Tween::~Tween() = default;

Tween* Tween::Root() {
  Tween* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// True if neither this tween nor a nested one runs a caller's function. A Value tween counts as
// calling because of its setter.
bool Tween::CallsNothing() const {
  if (kind_ == Kind::Value || onStart_ || onUpdate_ || onStepComplete_ || onComplete_) return false;
  for (const Step& s : steps_)
    if (s.type == Step::Type::Callback || (s.tween && !s.tween->CallsNothing())) return false;
  return true;
}

// The cached answer sits on the root, because a nested tween's callbacks count for the whole
// sequence. awakeStale_ has the index list rebuilt before its next use; settingsChanged_ tells a
// pass already running to stop relying on it.
void Tween::SettingsChanged() {
  Root()->decorative_ = kUnknown;
  manager_->awakeStale_ = true;
  manager_->settingsChanged_ = true;
}

bool Tween::Gone() const {
  if (!hasTarget_) return false;
  const Node* n = target_.get();
  return !n || n->destroyRequested();
}

// A killed ancestor stops its nested tweens too. A destroyed target stops only a top-level tween:
// a nested one goes on using up its time without callbacks, so the sequence still reaches its
// later steps.
bool Tween::Halted() const {
  for (const Tween* t = this; t; t = t->parent_)
    if (t->killed_ || (!t->nested_ && t->Gone())) return true;
  return false;
}

// Returns whether the tween may go on, not whether fn ran: a nested tween with a gone target skips
// fn and still continues. Halted is asked after the call because fn may have killed the tween.
bool Tween::Call(const std::function<void()>& fn) {
  if (!fn || Gone()) return !Halted();
  Guarded("tween callback", target_.get(), fn);
  return !Halted();
}

bool Tween::CallAt(const std::function<void()>& fn, double left) {
  if (!fn || Gone()) return !Halted();
  manager_->SetCallTime(left);
  return Call(fn);
}

// Start values are read here, not at creation, so a step in a sequence begins where the earlier
// steps left the node. The relative offset is then added once: from 100 with a relative 50 ends at
// 150.
void Tween::Begin(double left) {
  started_ = true;
  if (!hasFrom_) {
    if (Node* n = target_.get()) {
      RectTransform& r = n->rect();
      switch (kind_) {
        case Kind::Move: from_[0] = r.anchoredPosition.x; from_[1] = r.anchoredPosition.y; break;
        case Kind::MoveX: from_[0] = r.anchoredPosition.x; break;
        case Kind::MoveY: from_[0] = r.anchoredPosition.y; break;
        case Kind::Scale: from_[0] = r.localScale.x; from_[1] = r.localScale.y; break;
        case Kind::Rotate: from_[0] = r.rotationZ; break;
        case Kind::Fade: from_[0] = n->alpha; break;
        default: break;
      }
    }
    hasFrom_ = true;
  }
  if (relative_) {
    to_[0] += from_[0];
    to_[1] += from_[1];
    relative_ = false;
  }
  CallAt(onStart_, left);
}

void Tween::Apply(double position) {
  if (kind_ == Kind::Wait || kind_ == Kind::Sequence) return;
  float p = duration_ > 0 ? static_cast<float>(std::clamp(position / duration_, 0.0, 1.0)) : 1.f;
  // The count of finished loops picks the direction: in the second loop it is 1 and p runs from 1
  // to 0. It must therefore rise only after a loop's last Apply, as in Advance.
  if (loopType_ == LoopType::Yoyo && (completedLoops_ % 2) == 1) p = 1 - p;
  float e = curve_ ? curve_->Evaluate(p * curve_->Length()) : EaseValue(ease_, p);
  float v0 = from_[0] + (to_[0] - from_[0]) * e;
  if (kind_ == Kind::Value) {
    if (setter_ && !Gone()) Guarded("tween setter", target_.get(), [this, v0] { setter_(v0); });
    return;
  }
  Node* n = target_.get();
  if (!n) return;
  float v1 = from_[1] + (to_[1] - from_[1]) * e;
  RectTransform& r = n->rect();
  switch (kind_) {
    case Kind::Move: r.anchoredPosition = {v0, v1}; break;
    case Kind::MoveX: r.anchoredPosition.x = v0; break;
    case Kind::MoveY: r.anchoredPosition.y = v0; break;
    case Kind::Scale: r.localScale = {v0, v1}; break;
    case Kind::Rotate: r.rotationZ = v0; break;
    case Kind::Fade: n->alpha = v0; break;
    default: break;
  }
}

// Returns -1 while the body is still running, else the seconds left over. At position 0.9 of 1, a
// dt of 0.3 applies the exact end value and returns 0.2.
double Tween::AdvanceBody(double dt) {
  if (kind_ == Kind::Sequence) return AdvanceSteps(dt);
  position_ += dt;
  if (position_ < duration_) {
    Apply(position_);
    return -1;
  }
  double left = position_ - duration_;
  position_ = duration_;
  Apply(duration_);
  return left;
}

// Several steps can finish in one call. With dt 0.5, an interval of 0.1 leaves 0.4, and a
// following 0.3 tween leaves 0.1 for the step after it. An endless child never returns a leftover,
// so the sequence stays on it.
double Tween::AdvanceSteps(double dt) {
  while (stepIndex_ < steps_.size()) {
    Step& s = steps_[stepIndex_];
    switch (s.type) {
      case Step::Type::Interval:
        s.intervalElapsed += dt;
        if (s.intervalElapsed < s.interval) return -1;
        dt = s.intervalElapsed - s.interval;
        break;
      case Step::Type::Callback:
        if (!CallAt(s.callback, dt) || finished_) return -1;
        break;
      case Step::Type::Tween: {
        double left = s.tween->Advance(dt);
        if (Halted() || finished_ || left < 0) return -1;
        dt = left;
        break;
      }
    }
    ++stepIndex_;
  }
  return dt;
}

// Children keep started_, from_ and to_, so the next loop replays the same values without calling
// onStart_ or adding a relative offset again. Their loop counts are cleared, but this tween's own
// is kept because Advance uses it to find the last loop.
void Tween::RewindForLoop() {
  position_ = 0;
  stepIndex_ = 0;
  for (Step& s : steps_) {
    s.intervalElapsed = 0;
    if (Tween* c = s.tween.get()) {
      c->position_ = 0;
      c->completedLoops_ = 0;
      c->delayElapsed_ = 0;
      c->delayDone_ = false;
      c->finished_ = false;
      c->RewindForLoop();
    }
  }
}

// Time past the delay is not lost: a delay of 0.5 reached at 0.52 hands 0.02 to the body. The
// flags are checked after each callback because it may have killed or completed the tween.
double Tween::Advance(double dt) {
  if (!delayDone_) {
    delayElapsed_ += dt;
    if (delayElapsed_ < delay_) return -1;
    dt = delayElapsed_ - delay_;
    delayDone_ = true;
  }
  if (!started_) {
    Begin(dt);
    if (Halted() || finished_) return -1;
  }
  for (;;) {
    double before = dt;
    double left = AdvanceBody(dt);
    if (Halted() || finished_) return -1;
    if (onUpdate_ && (!CallAt(onUpdate_, std::max(0.0, left)) || finished_)) return -1;
    if (left < 0) return -1;
    ++completedLoops_;
    bool last = loops_ >= 0 && completedLoops_ >= std::max(loops_, 1);
    if (last) finished_ = true;
    if (!CallAt(onStepComplete_, left)) return -1;
    if (last) {
      CallAt(onComplete_, left);
      return left;
    }
    if (finished_) return -1;  // completed from a callback
    RewindForLoop();
    // The leftover feeds the next loop, so one call can pass through several: with duration 0.2, a
    // dt of 0.5 ends two loops and puts 0.1 into the third.
    dt = left;
    if (left >= before) return -1;  // a cycle of no length: at most one per frame
  }
}

// Jumps to the end without spending time: delays and intervals are skipped, the remaining steps of
// a sequence run once, and outstanding loops are not replayed.
void Tween::CompleteNow() {
  if (!active()) return;
  delayDone_ = true;
  if (!started_) {
    Begin(0);
    if (Halted() || finished_) return;
  }
  if (kind_ == Kind::Sequence) {
    for (; stepIndex_ < steps_.size(); ++stepIndex_) {
      Step& s = steps_[stepIndex_];
      if (s.type == Step::Type::Callback) {
        if (!Call(s.callback) || finished_) return;
      } else if (s.type == Step::Type::Tween) {
        s.tween->CompleteNow();
        if (Halted() || finished_) return;
      }
    }
  } else {
    // The end value of the last loop (for a yoyo, an even count ends at the start).
    int total = loops_ > 0 ? loops_ : completedLoops_ + 1;
    // Apply takes the yoyo direction from the loops finished before the current one: for 2 loops
    // this is 1, so the value lands on the start.
    completedLoops_ = total - 1;
    position_ = duration_;
    Apply(duration_);
  }
  completedLoops_ = loops_ > 0 ? loops_ : completedLoops_ + 1;
  finished_ = true;
  if (!Call(onUpdate_)) return;
  if (!Call(onStepComplete_)) return;
  Call(onComplete_);
}

// ---------------------------------------------------------------- handle

Tween* TweenHandle::get() const {
  Tween* t = ref_.get();
  return t && t->active() ? t : nullptr;
}

// The root's paused_ decides, since the manager checks the pause on top-level tweens only.
bool TweenHandle::IsPlaying() const {
  Tween* t = get();
  return t && !t->Root()->paused_ && !t->Halted();
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (Tween* t = get()) {
    t->ease_ = ease;
    // Apply prefers a curve, so one left here would hide the new ease.
    t->curve_.reset();
  }
  return *this;
}

TweenHandle& TweenHandle::SetEase(AnimationCurve curve) {
  if (Tween* t = get()) t->curve_ = std::make_unique<AnimationCurve>(std::move(curve));
  return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
  if (Tween* t = get())
    if (!t->started_) t->delay_ = std::max(0.f, seconds);
  return *this;
}

TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
  if (Tween* t = get()) {
    // A negative count means endless and 0 is raised to 1. Sequences are held to Restart because
    // RewindForLoop replays the steps forwards.
    t->loops_ = loops < 0 ? -1 : std::max(loops, 1);
    t->loopType_ = t->kind_ == Tween::Kind::Sequence ? LoopType::Restart : type;
    t->SettingsChanged();
  }
  return *this;
}

TweenHandle& TweenHandle::From(float value) { return From(Vec2{value, value}); }

TweenHandle& TweenHandle::From(Vec2 value) {
  if (Tween* t = get()) {
    if (t->started_) {
      Log::Warn("Tween: From() on a tween that has already started is ignored");
      return *this;
    }
    t->from_[0] = value.x;
    t->from_[1] = value.y;
    // Keeps Begin from replacing this value with the node's current one.
    t->hasFrom_ = true;
  }
  return *this;
}

TweenHandle& TweenHandle::SetRelative(bool relative) {
  if (Tween* t = get())
    if (!t->started_) t->relative_ = relative;
  return *this;
}

TweenHandle& TweenHandle::SetLooksOnly(bool looksOnly) {
  if (Tween* t = get()) {
    t->looksOnly_ = looksOnly;
    t->SettingsChanged();
  }
  return *this;
}

TweenHandle& TweenHandle::OnStart(std::function<void()> fn) {
  if (Tween* t = get()) {
    t->onStart_ = std::move(fn);
    t->SettingsChanged();
  }
  return *this;
}
TweenHandle& TweenHandle::OnUpdate(std::function<void()> fn) {
  if (Tween* t = get()) {
    t->onUpdate_ = std::move(fn);
    t->SettingsChanged();
  }
  return *this;
}
TweenHandle& TweenHandle::OnStepComplete(std::function<void()> fn) {
  if (Tween* t = get()) {
    t->onStepComplete_ = std::move(fn);
    t->SettingsChanged();
  }
  return *this;
}
TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
  if (Tween* t = get()) {
    t->onComplete_ = std::move(fn);
    t->SettingsChanged();
  }
  return *this;
}

namespace {
bool CanAddSteps(Tween* seq, Tween::Kind kind, bool started) {
  if (!seq) return false;
  if (kind != Tween::Kind::Sequence) {
    Log::Error("Tween: steps can only be appended to a sequence");
    return false;
  }
  if (started) {
    Log::Error("Tween: steps cannot be appended to a sequence that has started");
    return false;
  }
  return true;
}
}  // namespace

TweenHandle& TweenHandle::Append(const TweenHandle& tween) {
  Tween* seq = get();
  if (!seq || !CanAddSteps(seq, seq->kind_, seq->started_)) return *this;
  Tween* child = tween.get();
  if (!child) return *this;
  // A sequence put inside itself or one of its own descendants would form a ring of parents, and
  // Root() would never reach an end.
  bool ancestor = false;
  for (Tween* p = seq; p; p = p->parent_) ancestor |= p == child;
  if (child->nested_ || child->started_ || ancestor) {
    Log::Error("Tween: only a tween that has not started and is not in a sequence can be appended");
    return *this;
  }
  // Ownership moves from the manager to the step, while the Tween object stays at its address.
  // From now on the child gets its time from the sequence, not from the manager.
  std::unique_ptr<Tween> owned = seq->manager_->Detach(child);
  if (!owned) return *this;
  owned->nested_ = true;
  owned->parent_ = seq;
  Tween::Step step{Tween::Step::Type::Tween, std::move(owned), 0, 0, {}};
  seq->steps_.push_back(std::move(step));
  seq->SettingsChanged();
  return *this;
}

TweenHandle& TweenHandle::AppendInterval(float seconds) {
  Tween* seq = get();
  if (!seq || !CanAddSteps(seq, seq->kind_, seq->started_)) return *this;
  seq->steps_.push_back(Tween::Step{Tween::Step::Type::Interval, nullptr, std::max(0.f, seconds), 0, {}});
  return *this;
}

TweenHandle& TweenHandle::AppendCallback(std::function<void()> fn) {
  Tween* seq = get();
  if (!seq || !CanAddSteps(seq, seq->kind_, seq->started_)) return *this;
  seq->steps_.push_back(Tween::Step{Tween::Step::Type::Callback, nullptr, 0, 0, std::move(fn)});
  seq->SettingsChanged();
  return *this;
}

// Acts on the whole sequence even through a nested tween's handle, as Kill, Pause and Play do.
void TweenHandle::Complete() {
  Tween* t = get();
  if (!t) return;
  Tween* root = t->Root();
  if (root->loops_ < 0) return;  // an endless tween has no end to jump to
  root->CompleteNow();
  root->manager_->dirty_ = true;
}

void TweenHandle::Kill() {
  if (Tween* t = get()) {
    Tween* root = t->Root();
    // Marked rather than deleted, because this may run inside the tween's own callback.
    root->killed_ = true;
    root->manager_->dirty_ = true;
  }
}

void TweenHandle::Pause() {
  if (Tween* t = get()) t->Root()->paused_ = true;
}

void TweenHandle::Play() {
  if (Tween* t = get()) t->Root()->paused_ = false;
}

// ---------------------------------------------------------------- manager

TweenManager::TweenManager(FrameLoop* loop) : loop_(loop) { tweens_.reserve(256); }

double TweenManager::Now() const { return loop_ ? loop_->time() : ownTime_; }

// Sets the loop's clock to the moment the event was due, so a tween made in the callback starts
// then. When advancing to 10 with 0.25 left, it is made at 9.75 and gets its 0.25 seconds later in
// the same pass.
void TweenManager::SetCallTime(double left) {
  if (loop_ && advancing_) loop_->SetNow(target_ - left);
}
TweenManager::~TweenManager() = default;

// During an update new tweens wait in added_, and AdvanceTo takes them in between its walks.
TweenHandle TweenManager::Add(std::unique_ptr<Tween> tween) {
  TweenHandle h(tween.get());
  awakeStale_ = true;
  if (updating_)
    added_.push_back(std::move(tween));
  else
    tweens_.push_back(std::move(tween));
  return h;
}

TweenHandle TweenManager::AddSimple(Tween::Kind kind, Node* target, float duration) {
  return Add(std::unique_ptr<Tween>(new Tween(this, kind, target, duration)));
}

TweenHandle TweenManager::Wait(Node* target, float duration) { return AddSimple(Tween::Kind::Wait, target, duration); }

TweenHandle TweenManager::Value(Node* target, float from, float to, float duration,
                                std::function<void(float)> setter) {
  auto t = std::unique_ptr<Tween>(new Tween(this, Tween::Kind::Value, target, duration));
  t->from_[0] = from;
  t->to_[0] = to;
  t->hasFrom_ = true;
  t->setter_ = std::move(setter);
  return Add(std::move(t));
}

TweenHandle TweenManager::Move(Node* target, Vec2 to, float duration) {
  TweenHandle h = AddSimple(Tween::Kind::Move, target, duration);
  h.get()->to_[0] = to.x;
  h.get()->to_[1] = to.y;
  return h;
}

TweenHandle TweenManager::MoveX(Node* target, float to, float duration) {
  TweenHandle h = AddSimple(Tween::Kind::MoveX, target, duration);
  h.get()->to_[0] = to;
  return h;
}

TweenHandle TweenManager::MoveY(Node* target, float to, float duration) {
  TweenHandle h = AddSimple(Tween::Kind::MoveY, target, duration);
  h.get()->to_[0] = to;
  return h;
}

TweenHandle TweenManager::Scale(Node* target, Vec2 to, float duration) {
  TweenHandle h = AddSimple(Tween::Kind::Scale, target, duration);
  h.get()->to_[0] = to.x;
  h.get()->to_[1] = to.y;
  return h;
}

TweenHandle TweenManager::Rotate(Node* target, float toDegrees, float duration) {
  TweenHandle h = AddSimple(Tween::Kind::Rotate, target, duration);
  h.get()->to_[0] = toDegrees;
  return h;
}

TweenHandle TweenManager::Fade(Node* target, float to, float duration) {
  TweenHandle h = AddSimple(Tween::Kind::Fade, target, duration);
  h.get()->to_[0] = to;
  return h;
}

TweenHandle TweenManager::Sequence(Node* target) { return AddSimple(Tween::Kind::Sequence, target, 0); }

// A wait of no length, so the delay does all the timing. If the target is gone by then, fn is not
// called.
TweenHandle TweenManager::DelayedCall(Node* target, float delay, std::function<void()> fn) {
  return Wait(target, 0).SetDelay(delay).OnComplete(std::move(fn));
}

std::unique_ptr<Tween> TweenManager::Detach(Tween* tween) {
  for (auto* list : {&tweens_, &added_})
    for (auto& p : *list)
      if (p.get() == tween) {
        dirty_ = true;  // leaves an empty slot, swept after the update
        awakeStale_ = true;
        return std::move(p);
      }
  return nullptr;
}

// Searches top-level tweens only, so one nested in a sequence is not found by its own target.
// Endless tweens, and those whose target_.get() is null, are killed even when completion is asked
// for.
int TweenManager::KillTarget(const Node* target, bool complete) {
  if (!target) return 0;
  int n = 0;
  for (auto* list : {&tweens_, &added_})
    for (size_t i = 0; i < list->size(); ++i) {
      // Index and size are read afresh on each turn, because callbacks run by CompleteNow can add
      // tweens to the list.
      Tween* t = (*list)[i].get();
      if (!t || !t->active() || t->target_.address() != target) continue;
      ++n;
      if (complete && t->loops_ >= 0 && t->target_.get())
        t->CompleteNow();
      else
        t->killed_ = true;
    }
  if (n) dirty_ = true;
  return n;
}

int TweenManager::PauseTarget(const Node* target) {
  int n = 0;
  for (auto* list : {&tweens_, &added_})
    for (auto& p : *list)
      if (p && p->active() && target && p->target_.get() == target) {
        p->paused_ = true;
        ++n;
      }
  return n;
}

int TweenManager::ResumeTarget(const Node* target) {
  int n = 0;
  for (auto* list : {&tweens_, &added_})
    for (auto& p : *list)
      if (p && p->active() && target && p->target_.get() == target) {
        p->paused_ = false;
        ++n;
      }
  return n;
}

bool TweenManager::IsTweening(const Node* target) const {
  for (auto* list : {&tweens_, &added_})
    for (auto& p : *list)
      if (p && p->active() && target && p->target_.get() == target) return true;
  return false;
}

void TweenManager::KillAll() {
  for (auto* list : {&tweens_, &added_})
    for (auto& p : *list)
      if (p) p->killed_ = true;
  dirty_ = true;
}

size_t TweenManager::ActiveCount() const {
  size_t n = 0;
  for (auto* list : {&tweens_, &added_})
    for (auto& p : *list)
      if (p && p->active() && !p->Gone()) ++n;
  return n;
}

// Also true outside a pass or without a loop. The 1e-9 absorbs rounding in the times.
bool TweenManager::AtFrameEnd() const { return !advancing_ || !loop_ || target_ >= loop_->frameEnd() - 1e-9; }

void TweenManager::Update(float dt) {
  if (dt < 0) dt = 0;
  // Without a loop the clock moves before the pass, so a tween made in a callback has at_ equal to
  // the pass's time and first moves in the next update.
  if (!loop_) ownTime_ += dt;
  AdvanceTo(loop_ ? loop_->time() + dt : ownTime_);
}

// Passes can nest when a callback starts another: updating_ counts the depth, and the outer pass's
// advancing_ and target_ are put back at the end.
void TweenManager::AdvanceTo(double time) {
  ++updating_;
  const bool wasAdvancing = advancing_;
  const double wasTarget = target_;
  advancing_ = true;
  target_ = time;
  // Decorative tweens wait for the frame's end (or any advance outside a frame).
  const bool frameEnd = !loop_ || time >= loop_->frameEnd() - 1e-9;
  size_t i = 0;
  // Outermost pass only, since a nested one could rebuild awake_ under the loop that is reading
  // it.
  if (!frameEnd && updating_ == 1) {
    // Inside a frame: only the tweens that are not decorative, found from
    // the list of them; the same visits as the walk below would make.
    if (awakeStale_) {
      awake_.clear();
      for (size_t k = 0; k < tweens_.size(); ++k)
        if (tweens_[k] && !tweens_[k]->Decorative()) awake_.push_back(k);
      awakeStale_ = false;
    }
    settingsChanged_ = false;
    i = tweens_.size();
    for (size_t k = 0; k < awake_.size(); ++k) {
      Tween* t = tweens_[awake_[k]].get();
      if (!t || t->Decorative()) continue;
      Visit(t, time);
      if (settingsChanged_) {
        i = awake_[k] + 1;  // a tween may have stopped or started being decorative
        break;
      }
    }
  }
  // Tweens made by the callbacks of this pass (at their callbacks' times)
  // join it and are advanced to `time` as well.
  for (;;) {
    const size_t count = tweens_.size();
    for (; i < count; ++i) {
      Tween* t = tweens_[i].get();
      if (!t || (!frameEnd && t->Decorative())) continue;
      Visit(t, time);
    }
    if (added_.empty()) break;
    // The merged tweens lie from i on, and their callbacks can add more, hence the repeat until
    // added_ stays empty.
    for (auto& p : added_) tweens_.push_back(std::move(p));
    added_.clear();
  }
  advancing_ = wasAdvancing;
  target_ = wasTarget;
  --updating_;
  // Erasing shifts the indexes that running passes hold, so only the outermost one sweeps.
  if (dirty_ && updating_ == 0) Sweep();
}

void TweenManager::Visit(Tween* t, double time) {
  if (!t->active()) return;
  if (t->Gone()) {
    t->killed_ = true;  // its target was destroyed: dropped without callbacks
    dirty_ = true;
    return;
  }
  const double dt = time - t->at_;
  if (dt <= 0) return;  // made at `time` or later
  // Stored before the pause check and before Advance: paused time is dropped, and a nested pass to
  // the same time sees a dt of 0 and does not advance the tween twice.
  t->at_ = time;
  if (t->paused_) return;  // paused time does not count
  t->Advance(dt);
  if (!t->active() || t->Gone()) dirty_ = true;
}

void TweenManager::Sweep() {
  dirty_ = false;
  // awake_ holds indexes into tweens_, which the erase shifts.
  awakeStale_ = true;
  std::erase_if(tweens_, [](const std::unique_ptr<Tween>& p) { return !p || !p->active() || p->Gone(); });
}

}  // namespace engine
