/*
 * Simulates a burst of particles and mirrors it onto a pool of child Image nodes. Play fills the
 * particle list and starts the simulation, Update advances it until the last particle dies, and
 * Sync copies positions and alpha to the sprites. Particles and sprites are paired by index, so a
 * particle keeps its sprite for the whole burst.
 */
#include "fx/particle_system.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "core/utils.h"
#include "engine/ui/graphic.h"
#include "engine/world.h"

// Takes effect at the next Play, which resizes the particle list; a negative count becomes 0.
void ParticleSystem::SetMaxParticles(int n) { maxParticles = std::max(0, n); }

void ParticleSystem::EnsureSprites() {
  // The pool only grows: after a smaller maxParticles the surplus sprites stay and Sync hides
  // them.
  while (static_cast<int>(mSprites.size()) < maxParticles) {
    engine::Node* n = world()->CreateNode(fmt::format("p{}", mSprites.size()), node());
    n->rect().sizeDelta = {size, size};
    auto* img = n->AddComponent<engine::Image>();
    img->sprite = sprite;
    img->color = color;
    img->raycastTarget = false;
    mSprites.push_back(img);
  }
}

void ParticleSystem::Play() {
  EnsureSprites();
  mParticles.assign(static_cast<size_t>(maxParticles), Particle{});
  engine::Vec2 origin = transform().WorldPosition();
  for (auto& p : mParticles) {
    float angle = Utils::CosmeticRange(0.f, 6.2831853f);
    float speed = Utils::CosmeticRange(startSpeedMin, startSpeedMax);
    p.position = origin;
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    p.startLifetime = p.remainingLifetime = lifetime;
    p.alive = true;
  }
  mPlaying = true;
  Sync();
}

void ParticleSystem::Stop() {
  mPlaying = false;
  for (auto& p : mParticles) p.alive = false;
  Sync();
}

int ParticleSystem::AliveCount() const {
  int n = 0;
  for (auto& p : mParticles) n += p.alive ? 1 : 0;
  return n;
}

void ParticleSystem::Update(float dt) {
  if (!mPlaying) return;
  bool any = false;
  for (auto& p : mParticles) {
    if (!p.alive) continue;
    p.position = p.position + p.velocity * dt;
    p.remainingLifetime -= dt;
    // Dead particles keep their slot, so the indices of the others do not shift during a burst.
    if (p.remainingLifetime <= 0) p.alive = false;
    any = any || p.alive;
  }
  // Cleared before Sync, which then passes its frame-end check and hides the last sprites at once.
  if (!any) mPlaying = false;
  Sync();
}

void ParticleSystem::Sync() {
  // The sprites only show the particles: inside a long frame they follow at
  // its end (the last 1/60 s stretch updates this system too), and at once
  // when it stops.
  if (mPlaying && world() && !world()->loop().atFrameEnd()) return;
  for (size_t i = 0; i < mSprites.size(); ++i) {
    engine::Image* img = mSprites[i];
    bool on = drawParticles && i < mParticles.size() && mParticles[i].alive && mParticles[i].alpha > 0;
    if (img->node()->activeSelf() != on) img->node()->SetActive(on);
    if (!on) continue;
    img->node()->rect().SetWorldPosition(mParticles[i].position);
    img->color.a = color.a * mParticles[i].alpha;
  }
}
