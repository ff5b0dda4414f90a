/*
 * Steers live particles to a target by rewriting their velocities after the initial burst. play
 * resets the arrival state and starts the system; Update brakes, homes and pins the particles, and
 * schedules CloseEffect when the arrivals reach the live count.
 */
#include "fx/particle_target.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/scheduler.h"
#include "engine/world.h"
#include "fx/particle_system.h"

ParticleSystem* ParticleTarget::System() { return node()->GetComponent<ParticleSystem>(); }

void ParticleTarget::play(engine::Vec2 targetPos, std::function<void()> func, const std::string& music) {
  mTarget = targetPos;
  mMusic = music;
  mFunc = std::move(func);
  mArrived = 0;
  mArrivedIdx.clear();
  mHasFirst = false;
  mCloseScheduled = false;
  if (ParticleSystem* ps = System()) ps->Play();
}

void ParticleTarget::Update(float dt) {
  ParticleSystem* ps = System();
  if (!ps || !ps->isPlaying()) return;
  auto& parts = ps->particles();
  int alive = 0;
  for (size_t i = 0; i < parts.size(); ++i) {
    Particle& p = parts[i];
    if (!p.alive) continue;
    ++alive;
    float age = p.age();
    if (age > stayTime) p.velocity = {0, 0};
    // Particles leave one after another, 0.02 s apart by index: with delayTime 1, particle 10
    // starts homing once its age passes 1.2 s.
    if (age <= delayTime + static_cast<float>(i) * 0.02f) continue;
    engine::Vec2 d = mTarget - p.position;
    // The first particle to home sets the speed for all: a first distance of 400 at speed 1.5
    // gives 600 units per second.
    if (!mHasFirst) {
      mHasFirst = true;
      mFirstDir = d;
      mFirstLen = d.Length();
    }
    float dist = d.Length();
    float v = speed * mFirstLen;
    // Within 5 units, or within one frame's step (so a fast particle cannot
    // jump over the target forever), it has arrived.
    if (dist < std::max(5.f, v * dt)) {
      p.position = mTarget;
      p.velocity = {0, 0};
      // An arrived particle comes through here again on later updates; the set counts it once.
      if (mArrivedIdx.insert(i).second) {
        ++mArrived;
        if (!mMusic.empty()) engine::Log::Debug("ParticleTarget arrival sound {}", mMusic);
      }
    } else {
      p.velocity = d * (v / dist);
    }
  }
  ps->Sync();
  if (!mCloseScheduled && mFunc && alive > 0 && mArrived >= alive) {
    mCloseScheduled = true;
    world()->scheduler().Delay(this, 0.5f, [this] { CloseEffect(); });
  }
}

void ParticleTarget::CloseEffect() {
  if (ParticleSystem* ps = System()) ps->Stop();
  node()->SetActive(false);
  // Emptied before the call, so a callback that calls play again keeps its new function.
  auto fn = std::move(mFunc);
  mFunc = nullptr;
  if (!fn) return;
  try {
    fn();
  } catch (const std::exception& e) {
    engine::Log::Error("ParticleTarget::CloseEffect: {}", e.what());
  }
}
