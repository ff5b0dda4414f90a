#pragma once
// Tween service: value, move, scale, rotate, fade and wait tweens, and
// sequences of steps.
//
// What it promises:
// - A tween is bound to its target node (may be null for an unbound value
//   tween) and dies with it: it never writes to a destroyed node and never
//   calls one of its callbacks once the node is gone.
// - Time is never lost: a step, a loop or a delay that ends inside a frame
//   hands the rest of that frame to what follows, so sequences and loops do
//   not drift; each callback runs with the world's game time set to its own
//   moment inside the frame.
// - A tween measures game time from its creation: one created by a timed
//   callback inside a frame (a tween's, a delayed call's) is advanced by the
//   rest of that frame; one created by an update or between frames counts
//   from the frame's end.
// - Handles (`TweenHandle`) are weak: every operation on a handle whose tween
//   has finished or been killed does nothing.
// - The per-frame update allocates nothing.
// - A decorative tween (it loops forever and has no callback or setter
//   anywhere in it, or is marked SetLooksOnly) is advanced once per frame,
//   at the frame's end, not at every fixed step and timed callback inside
//   it: nothing the game does depends on it, and what is drawn is the
//   frame's end. Its callbacks run then, in order, each at its own time.
//
// Start values of move, scale, rotate and fade tweens are read from the target
// when the tween starts (after its delay). Easing: `Ease::Default` is out-quad.
// A curve given as keys maps normalised time 0..1 onto 0..(last key time).
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/math.h"
#include "engine/ref.h"

namespace engine {

class FrameLoop;
class Node;
class TweenManager;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InBack, OutBack, Default = OutQuad };

// Restart jumps back to the start value at each loop; Yoyo plays every second
// loop backwards.
enum class LoopType { Restart, Yoyo };

struct CurveKey {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
};

// A curve of keys with cubic Hermite segments (tangents in value per second).
// An infinite tangent makes the segment a step that holds the left value.
class AnimationCurve {
 public:
  AnimationCurve() = default;
  AnimationCurve(std::initializer_list<CurveKey> keys);
  explicit AnimationCurve(std::vector<CurveKey> keys);

  void AddKey(CurveKey key);  // kept sorted by time
  const std::vector<CurveKey>& keys() const { return keys_; }
  bool empty() const { return keys_.empty(); }
  // Clamped to the first and last key outside their range; 0 without keys.
  float Evaluate(float time) const;
  float Length() const { return keys_.empty() ? 0.f : keys_.back().time; }

  static AnimationCurve Linear(float t0 = 0, float v0 = 0, float t1 = 1, float v1 = 1);

 private:
  std::vector<CurveKey> keys_;
};

// The eased progress for normalised time t in [0, 1].
float EaseValue(Ease ease, float t);

class Tween : public Object {
 public:
  enum class Kind : uint8_t { Wait, Value, Move, MoveX, MoveY, Scale, Rotate, Fade, Sequence };
  ~Tween() override;

  Kind kind() const { return kind_; }
  Node* target() const { return target_.get(); }
  // Running or waiting: neither finished nor killed.
  bool active() const { return !finished_ && !killed_; }
  bool paused() const { return paused_; }
  bool finished() const { return finished_; }
  // Time spent in the current loop (delay excluded).
  double elapsed() const { return position_; }
  float duration() const { return duration_; }
  int completedLoops() const { return completedLoops_; }

 private:
  friend class TweenManager;
  friend class TweenHandle;

  struct Step {
    enum class Type : uint8_t { Tween, Interval, Callback } type;
    std::unique_ptr<Tween> tween;
    float interval = 0;
    double intervalElapsed = 0;
    std::function<void()> callback;
  };

  Tween(TweenManager* manager, Kind kind, Node* target, float duration);

  // Advances by dt seconds. Returns the time left over when the tween ended
  // during this call, or a negative number while it keeps running.
  double Advance(double dt);
  // One cycle of the body (tween interpolation or sequence steps).
  double AdvanceBody(double dt);
  double AdvanceSteps(double dt);
  // `left`: the time of the advance still to come after this moment.
  void Begin(double left);
  void Apply(double position);
  void ApplyEnd();
  void RewindForLoop();
  // Jumps to the end of every remaining loop and step, firing completions.
  void CompleteNow();
  // Its target node was destroyed (or is to be, at the end of the frame).
  bool Gone() const;
  // True when the tween must stop at once: it or an enclosing sequence was
  // killed, or a top-level tween lost its target.
  bool Halted() const;
  bool Call(const std::function<void()>& fn);
  // Call at the moment `left` seconds before the end of the current advance.
  bool CallAt(const std::function<void()>& fn, double left);
  Tween* Root();
  // Loops forever and runs no code of the game (no callback or setter in any
  // of its steps, or only ones marked as changing looks alone): nothing but
  // what is drawn depends on it.
  bool Decorative() {
    if (decorative_ == kUnknown) decorative_ = loops_ < 0 && (looksOnly_ || CallsNothing()) ? 1 : 0;
    return decorative_ == 1;
  }
  bool CallsNothing() const;
  void SettingsChanged();

  TweenManager* manager_;
  Kind kind_;
  bool hasTarget_ = false;
  bool started_ = false;
  bool delayDone_ = false;
  bool finished_ = false;
  bool killed_ = false;
  bool paused_ = false;
  bool nested_ = false;
  bool hasFrom_ = false;
  bool relative_ = false;
  bool looksOnly_ = false;
  static constexpr int8_t kUnknown = -1;
  int8_t decorative_ = kUnknown;  // Decorative(), worked out once per change of settings
  LoopType loopType_ = LoopType::Restart;
  Ease ease_ = Ease::Default;
  Ref<Node> target_;
  Tween* parent_ = nullptr;
  float duration_ = 0;
  float delay_ = 0;
  int loops_ = 1;
  int completedLoops_ = 0;
  double delayElapsed_ = 0;
  double position_ = 0;
  double at_ = 0;  // a top-level tween: the game time it has been advanced to
  float from_[2] = {0, 0};
  float to_[2] = {0, 0};
  std::unique_ptr<AnimationCurve> curve_;
  std::function<void(float)> setter_;
  std::function<void()> onStart_, onUpdate_, onStepComplete_, onComplete_;
  std::vector<Step> steps_;
  size_t stepIndex_ = 0;
};

// A weak handle to a tween. Settings are chainable; on a finished or killed
// tween every call is a no-op and the queries report "not active".
class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(Tween* tween) : ref_(tween) {}

  // The tween while it is active (not finished, not killed), else null.
  Tween* get() const;
  explicit operator bool() const { return get() != nullptr; }
  bool IsActive() const { return get() != nullptr; }
  bool IsPlaying() const;
  const Ref<Tween>& ref() const { return ref_; }

  TweenHandle& SetEase(Ease ease);
  TweenHandle& SetEase(AnimationCurve curve);
  TweenHandle& SetDelay(float seconds);
  // loops: number of plays, -1 = forever (0 counts as 1).
  TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
  // Start value given instead of read from the target (move/scale use x and y).
  TweenHandle& From(float value);
  TweenHandle& From(Vec2 value);
  // The end value is added to the start value instead of replacing it.
  TweenHandle& SetRelative(bool relative = true);
  TweenHandle& OnStart(std::function<void()> fn);
  TweenHandle& OnUpdate(std::function<void()> fn);
  // After each loop (including the last).
  TweenHandle& OnStepComplete(std::function<void()> fn);
  TweenHandle& OnComplete(std::function<void()> fn);
  // Promises that the callbacks and setter of this endless tween change
  // only what is drawn (a colour, a blink): it is then advanced once per
  // frame, at the frame's end, like one without callbacks.
  TweenHandle& SetLooksOnly(bool looksOnly = true);

  // Sequences: steps run one after the other; each hands its leftover time on.
  // Append takes a tween that has not started and is not part of a sequence.
  TweenHandle& Append(const TweenHandle& tween);
  TweenHandle& AppendInterval(float seconds);
  TweenHandle& AppendCallback(std::function<void()> fn);

  // Jumps to the end value and fires the completion (and the remaining steps
  // of a sequence). No effect on a tween that loops forever.
  void Complete();
  // Stops the tween without any callback.
  void Kill();
  void Pause();
  void Play();

 private:
  Ref<Tween> ref_;
};

class TweenManager {
 public:
  // `loop` gives game time (the world's); without one, Update steps time.
  explicit TweenManager(FrameLoop* loop = nullptr);
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // A tween that changes nothing: a clock for loops and callbacks.
  TweenHandle Wait(Node* target, float duration);
  // Calls setter with the value from `from` to `to`; target may be null.
  TweenHandle Value(Node* target, float from, float to, float duration, std::function<void(float)> setter);
  // Anchored position of the node's rect transform.
  TweenHandle Move(Node* target, Vec2 to, float duration);
  TweenHandle MoveX(Node* target, float to, float duration);
  TweenHandle MoveY(Node* target, float to, float duration);
  // localScale.
  TweenHandle Scale(Node* target, Vec2 to, float duration);
  TweenHandle Scale(Node* target, float to, float duration) { return Scale(target, Vec2{to, to}, duration); }
  // rotationZ, in degrees.
  TweenHandle Rotate(Node* target, float toDegrees, float duration);
  // The node's group alpha.
  TweenHandle Fade(Node* target, float to, float duration);
  // An empty sequence bound to target (may be null); fill it with Append*.
  TweenHandle Sequence(Node* target = nullptr);
  // A callback after a delay, bound to target.
  TweenHandle DelayedCall(Node* target, float delay, std::function<void()> fn);

  // Per target node (the top-level tweens and sequences bound to it).
  int KillTarget(const Node* target, bool complete = false);
  int PauseTarget(const Node* target);
  int ResumeTarget(const Node* target);
  bool IsTweening(const Node* target) const;
  void KillAll();

  // Advances every playing tween by dt seconds of game time.
  void Update(float dt);
  // Advances every playing tween to game time `time` (the world's frame).
  void AdvanceTo(double time);
  // Top-level tweens and sequences that are neither finished nor killed.
  size_t ActiveCount() const;
  // Whether what a setter or callback sets now is what the frame draws: no
  // advance runs, or the one running goes to the frame's end. (Inside a long
  // frame tweens advance to every fixed step and timed call as well.)
  bool AtFrameEnd() const;

 private:
  friend class Tween;
  friend class TweenHandle;
  TweenHandle Add(std::unique_ptr<Tween> tween);
  // One top-level tween's advance to `time` in a pass.
  void Visit(Tween* t, double time);
  TweenHandle AddSimple(Tween::Kind kind, Node* target, float duration);
  std::unique_ptr<Tween> Detach(Tween* tween);
  void Sweep();
  double Now() const;
  // While advancing: "now" is `left` seconds before the advance's end.
  void SetCallTime(double left);

  FrameLoop* loop_ = nullptr;
  double ownTime_ = 0;
  double target_ = 0;
  bool advancing_ = false;
  std::vector<std::unique_ptr<Tween>> tweens_;
  std::vector<std::unique_ptr<Tween>> added_;  // created while updating
  int updating_ = 0;
  bool dirty_ = false;
  // Where the top-level tweens that are not decorative are in tweens_, in
  // creation order: the ones a pass inside a frame advances. Made again
  // after any change of the list; a change of a tween's settings in a pass
  // sends the rest of that pass back to the whole list.
  std::vector<size_t> awake_;
  bool awakeStale_ = true;
  bool settingsChanged_ = false;
};

}  // namespace engine
