#pragma once
// A small particle system: a burst of sprites (child nodes with an Image)
// with world positions, velocities and lifetimes, moved every frame while it
// plays. Flight controllers on the same node read and rewrite the live
// particles once per frame after the system has moved them.
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/node.h"

namespace engine {
class Image;
}

struct Particle {
  engine::Vec2 position;  // world
  engine::Vec2 velocity;  // world units per second
  float startLifetime = 3;
  float remainingLifetime = 3;
  float alpha = 1;
  bool alive = false;
  float age() const { return startLifetime - remainingLifetime; }
};

class ParticleSystem : public engine::Component {
 public:
  // Updated every 1/60 s even inside long frames: the particles' flight decides when they arrive.
  ParticleSystem() { updateEverySixtieth_ = true; }
  // Configured by the template.
  int maxParticles = 20;
  float startSpeedMin = 150, startSpeedMax = 450;  // burst speeds
  float lifetime = 4;
  float size = 36;
  std::string sprite = "shape/coin";
  engine::Color color = engine::Color::Rgb(0xFFD54A);
  bool drawParticles = true;  // false: simulated, not drawn

  void Play();
  void Stop();
  bool isPlaying() const { return mPlaying; }
  void SetMaxParticles(int n);

  // The live particles (index order = emission order).
  std::vector<Particle>& particles() { return mParticles; }
  int AliveCount() const;

  void Update(float dt) override;
  // Writes the particles to their sprites (the controllers call it after editing).
  void Sync();

 private:
  void EnsureSprites();
  std::vector<Particle> mParticles;
  std::vector<engine::Image*> mSprites;
  bool mPlaying = false;
};
