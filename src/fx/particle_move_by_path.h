#pragma once
// Carries the particles of the system on its node along one curved path
// (a cubic Bezier from the start through two side-shifted control points to
// the end), each particle a little later than the previous one; particles
// that reach the end vanish. When the last one is due the end callback runs
// and the node destroys itself.
#include <functional>
#include <string>

#include "core/fbehaviour.h"
#include "engine/math.h"

class ParticleSystem;

class ParticleMoveByPath : public FBehaviour {
 public:
  // Updated every 1/60 s even inside long frames: the end of the path drives what follows.
  ParticleMoveByPath() { updateEverySixtieth_ = true; }
  void StartMove(engine::Vec2 startPos, engine::Vec2 endPos, float delayTime, float during, int particleAmount = 20,
                 const std::string& mat_path = "", std::function<void()> endfunc = nullptr);
  void Update(float dt) override;

  bool started() const { return mStarted; }
  float mCurTime = 0;
  float mDelayTime = 0;
  float mDuring = 0;
  float mMoveOffect = 0.1f;

 private:
  ParticleSystem* System();
  engine::Vec2 mStart, mEnd, mCtrl1, mCtrl2;
  bool mStarted = false;
  std::function<void()> mEndFunc;
};
