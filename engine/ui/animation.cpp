#include "engine/ui/animation.h"

#include <cmath>

#include "engine/log.h"
#include "engine/ui/canvas.h"
#include "engine/world.h"

namespace engine {

void Animator::AddState(AnimState state) {
  std::string name = state.name;
  states_[name] = std::move(state);
}

void Animator::AddTrigger(const std::string& trigger, const std::string& state) { triggers_[trigger] = state; }

bool Animator::HasState(const std::string& name) const { return states_.count(name) > 0; }

float Animator::GetStateLength(const std::string& name) const {
  auto it = states_.find(name);
  return it == states_.end() ? 0.f : it->second.length;
}

bool Animator::Play(const std::string& name, float normalizedTime) {
  auto it = states_.find(name);
  if (it == states_.end()) {
    Log::Warn("Animator on '{}': no state '{}'", node() ? node()->Path() : std::string("?"), name);
    return false;
  }
  current_ = name;
  state_ = &it->second;
  length_ = it->second.length;
  loop_ = it->second.loop;
  time_ = normalizedTime * length_;
  playing_ = true;
  SetUpdateResting(false);
  cyclesReported_ = length_ > 0 ? static_cast<int>(std::floor(time_ / length_ + 1e-6f)) : 0;
  ApplyVisual();
  return true;
}

bool Animator::Play(const std::string& name, bool loop) {
  if (!Play(name, 0.f)) return false;
  loop_ = loop;
  return true;
}

void Animator::SetTrigger(const std::string& trigger) {
  auto it = triggers_.find(trigger);
  Play(it == triggers_.end() ? trigger : it->second, 0.f);
}

void Animator::Stop() {
  playing_ = false;
  SetUpdateResting(true);
  SetVisualOverride(node(), {});
}

float Animator::normalizedTime() const { return length_ > 0 ? time_ / length_ : 1.f; }

void Animator::Update(float dt) {
  if (!playing_) return;
  time_ += dt * speed;
  if (length_ <= 0) {
    playing_ = false;
    std::string done = current_;
    onComplete.Invoke(done);
    if (!playing_) SetUpdateResting(true);
    return;
  }
  if (loop_) {
    // A cycle ends once the cycles done reach the next whole number (the
    // same test as comparing their floor, without working it out each time).
    const float done = time_ / length_ + 1e-6f;
    if (static_cast<double>(cyclesReported_) + 1 <= static_cast<double>(done)) {
      const int cycles = static_cast<int>(std::floor(done));
      std::string name = current_;
      while (cyclesReported_ < cycles && playing_ && current_ == name) {
        ++cyclesReported_;
        onComplete.Invoke(name);
      }
    }
  } else if (time_ >= length_ - 1e-6f) {
    time_ = length_;
    playing_ = false;
    std::string done = current_;
    std::string next = states_[done].next;
    onComplete.Invoke(done);
    if (!playing_ && !next.empty() && current_ == done) Play(next, 0.f);
  }
  // The look is only drawn, at the frame's end: inside a long frame it is
  // set in the last 1/60 s stretch (a state that stops sets its still look
  // at once, as no later update comes to do it).
  if (!playing_ || AtFrameEnd()) ApplyVisual();
  // Nothing to update until a state plays again.
  if (!playing_) SetUpdateResting(true);
}

bool Animator::AtFrameEnd() const {
  World* w = world();
  if (!w) return true;
  return w->loop().atFrameEnd();
}

void Animator::OnDisable() { SetVisualOverride(node(), {}); }

void Animator::ApplyVisual() {
  if (!state_ || !node()) return;
  const AnimState& s = *state_;
  if (s.visual == AnimState::Visual::None) return;
  float phase = length_ > 0 ? std::fmod(time_, length_) / length_ : 0;
  if (!playing_ && !loop_) phase = 0;
  constexpr float kTau = 6.2831853f;
  VisualOverride v;
  switch (s.visual) {
    case AnimState::Visual::Pulse:
      v.scale = 1 + s.amount * std::sin(phase * kTau);
      break;
    case AnimState::Visual::Spin:
      v.rotation = -360.f * phase;
      break;
    case AnimState::Visual::Bounce:
      v.offset = {0, std::fabs(std::sin(phase * kTau * 0.5f)) * s.amount * node()->rect().Size().y};
      break;
    case AnimState::Visual::Blink:
      v.alpha = 0.55f + 0.45f * std::cos(phase * kTau);
      break;
    case AnimState::Visual::None:
      break;
  }
  SetVisualOverride(node(), v);
}

}  // namespace engine
