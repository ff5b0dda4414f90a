#pragma once
// Animator: a stand-in for skeletal animations and animator state machines.
// An animation is a set of named states, each with a length in seconds and a
// loop flag. Play(name) starts a state from its beginning; game time moves it
// on (scaled by `speed`); a non-looping state completes when its length has
// passed and then holds its last frame (or goes on to its `next` state); a
// looping state completes once per cycle. Triggers name the state they start.
// Completions are reported through onComplete(state name), in the frame
// they happen.
//
// A state may carry a small visual (a pulse, a spin, a bounce of the node)
// so the window shows motion; it is applied at drawing time only and never
// touches the node's transform (see canvas.h SetVisualScale).
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/ui/ui_event.h"

namespace engine {

struct AnimState {
  enum class Visual { None, Pulse, Spin, Bounce, Blink };
  AnimState() = default;
  AnimState(std::string n, float len, bool lp = false, std::string nx = "", Visual v = Visual::None,
            float amt = 0.08f)
      : name(std::move(n)), length(len), loop(lp), next(std::move(nx)), visual(v), amount(amt) {}
  std::string name;
  float length = 1;
  bool loop = false;
  std::string next;  // state entered when a non-looping state ends ("" = hold)
  Visual visual = Visual::None;
  float amount = 0.08f;  // pulse scale / bounce fraction
};

class Animator : public Component {
 public:
  // Updated every 1/60 s even inside long frames: completions drive what follows.
  Animator() {
    updateEverySixtieth_ = true;
    SetUpdateResting(true);  // until a state plays
  }
  float speed = 1;
  // Called with the state name when a state completes (each cycle of a loop).
  UIEvent<const std::string&> onComplete;

  void AddState(AnimState state);
  void AddTrigger(const std::string& trigger, const std::string& state);
  bool HasState(const std::string& name) const;
  // Length of a state (0 when it does not exist).
  float GetStateLength(const std::string& name) const;

  // Starts a state from the beginning; false (and a warning) when unknown.
  bool Play(const std::string& name, float normalizedTime = 0);
  // Starts a state with an explicit loop setting (skeletal "SetAnimation").
  bool Play(const std::string& name, bool loop);
  void SetTrigger(const std::string& trigger);
  void Stop();

  const std::string& currentState() const { return current_; }
  bool isPlaying() const { return playing_; }
  bool currentLoops() const { return loop_; }
  // Time in the state over its length (beyond 1 for loops: cycles done).
  float normalizedTime() const;
  float stateTime() const { return time_; }

  void Update(float dt) override;
  void OnDisable() override;

 private:
  void ApplyVisual();
  bool AtFrameEnd() const;
  std::map<std::string, AnimState> states_;
  std::map<std::string, std::string> triggers_;
  std::string current_;
  const AnimState* state_ = nullptr;  // current_'s (map entries stay where they are)
  float time_ = 0;
  float length_ = 0;
  bool loop_ = false;
  bool playing_ = false;
  int cyclesReported_ = 0;
};

}  // namespace engine
