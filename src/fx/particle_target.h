#pragma once
// Lets the particles of the system on its node burst out, then homes each
// one to a target point; once every live particle has arrived the effect
// closes (half a second later): the system stops, the node is switched off
// and the callback runs once.
#include <functional>
#include <set>
#include <string>

#include "core/fbehaviour.h"
#include "engine/math.h"

class ParticleSystem;

class ParticleTarget : public FBehaviour {
 public:
  // Updated every 1/60 s even inside long frames: the arrival at the target drives what follows.
  ParticleTarget() { updateEverySixtieth_ = true; }
  float speed = 1.5f;  // times the first distance, per second
  float delayTime = 1;
  float stayTime = 0.5f;

  void play(engine::Vec2 targetPos, std::function<void()> func = nullptr, const std::string& music = "");
  void CloseEffect();
  void Update(float dt) override;

  int ArrivedCount() const { return mArrived; }
  bool closing() const { return mCloseScheduled; }

 private:
  ParticleSystem* System();
  engine::Vec2 mTarget;
  engine::Vec2 mFirstDir;
  float mFirstLen = 0;
  bool mHasFirst = false;
  int mArrived = 0;
  std::set<size_t> mArrivedIdx;
  std::string mMusic;
  std::function<void()> mFunc;
  bool mCloseScheduled = false;
};
