/*
 * Drives the particles of the system on this node along one shared curve, overwriting their
 * positions each frame. StartMove fixes the curve and the timing; Update places the particles,
 * each one a little behind the one before it, then runs the end callback and destroys the node.
 * One instance therefore serves one flight.
 */
#include "fx/particle_move_by_path.h"

#include <algorithm>

#include "engine/world.h"
#include "fx/particle_system.h"

namespace {
// Unit vector perpendicular to v; a zero vector gives zero instead of a division by zero.
engine::Vec2 Side(engine::Vec2 v) {
  engine::Vec2 s{v.y, -v.x};
  float len = s.Length();
  return len > 0 ? s * (1.f / len) : engine::Vec2{0, 0};
}
engine::Vec2 Bezier(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, engine::Vec2 d, float t) {
  float u = 1 - t;
  return a * (u * u * u) + b * (3 * u * u * t) + c * (3 * u * t * t) + d * (t * t * t);
}
}  // namespace

ParticleSystem* ParticleMoveByPath::System() { return node()->GetComponent<ParticleSystem>(); }

void ParticleMoveByPath::StartMove(engine::Vec2 startPos, engine::Vec2 endPos, float delayTime, float during,
                                   int particleAmount, const std::string& /*mat_path*/, std::function<void()> endfunc) {
  mStart = startPos;
  mEnd = endPos;
  mEndFunc = std::move(endfunc);
  mDuring = delayTime + during;
  mDelayTime = delayTime;
  transform().SetWorldPosition(startPos);
  mCurTime = 0;
  mMoveOffect = 0.06f;
  // The two control points lie on opposite sides of the straight line, giving an S shape. From (0,
  // 0) to (100, 0) they are (33, -10) and (66, 20).
  engine::Vec2 a = startPos + (endPos - startPos) * 0.33f;
  mCtrl1 = a + Side(endPos - a) * 10.f;
  engine::Vec2 b = startPos + (endPos - startPos) * 0.66f;
  mCtrl2 = b - Side(endPos - b) * 20.f;
  if (ParticleSystem* ps = System()) {
    ps->SetMaxParticles(particleAmount);
    // Particles live until the flight has ended.
    ps->lifetime = std::max(ps->lifetime, mDuring + mMoveOffect * static_cast<float>(particleAmount) + 1.f);
    ps->Play();
  }
  mStarted = true;
}

void ParticleMoveByPath::Update(float dt) {
  if (!mStarted) return;
  ParticleSystem* ps = System();
  int maxCount = ps ? ps->maxParticles : 0;
  if (ps) {
    auto& parts = ps->particles();
    for (size_t i = 0; i < parts.size(); ++i) {
      Particle& p = parts[i];
      if (!p.alive) continue;
      // Particles this close to the goal are hidden but stay alive.
      if ((p.position - mEnd).Length() < 0.3f) {
        p.alpha = 0;
        continue;
      }
      // Particle i starts i * 0.06 seconds late: with a 1 second flight, particle 5 is at t = 0.5
      // when 0.8 seconds have passed.
      float t = mDuring > 0 ? (mCurTime - static_cast<float>(i) * mMoveOffect) / mDuring : 1.f;
      t = std::min(1.f, std::max(0.f, t));
      engine::Vec2 target = Bezier(mStart, mCtrl1, mCtrl2, mEnd, t);
      float age = p.age();
      // During the delay a particle is drawn from where it was emitted onto the curve. With no
      // delay this branch is not entered, so nothing is divided by zero.
      if (age < mDelayTime) {
        p.velocity = p.velocity * ((mDelayTime - age) / mDelayTime);
        p.position = p.position + (target - p.position) * std::clamp(age / mDelayTime, 0.f, 1.f);
      } else {
        p.velocity = {0, 0};
        p.position = target;
      }
    }
    ps->Sync();
  }
  mCurTime += dt;
  // With 10 particles and 1 second the last one arrives at 1.54 and the flight ends at 1.6.
  if (mCurTime >= mDuring + mMoveOffect * static_cast<float>(maxCount)) {
    mStarted = false;
    auto fn = std::move(mEndFunc);
    mEndFunc = nullptr;
    if (fn) fn();
    // Comes last, since this component lives on the node being destroyed.
    world()->Destroy(node());
  }
}
