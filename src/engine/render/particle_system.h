#pragma once
// Particle effects: bursts and emission over time, lifetime, speed, gravity, colour and size over
// life, drawn as camera-facing billboards. Enough for brake smoke, hit sparks, fireworks, confetti.
// Play, Pause and Stop act on the child effects too unless told otherwise, so an effect made of
// several layers is driven as one.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/content/material.h"
#include "engine/core/component.h"

namespace engine {

struct ParticleBurst {
  float time = 0.0f;  // seconds into the cycle
  int count = 10;
};

struct ParticleColorKey {
  float time = 0.0f;  // 0..1 of a particle's life
  glm::vec4 color{1.0f};
};

enum class ParticleShape { Point, Sphere, Cone, Box };
enum class ParticleSpace { World, Local };
enum class ParticleBlend { Alpha, Additive };
enum class ParticleLook { Soft, Disc, Square };

struct Particle {
  glm::vec3 position;  // world or local, per simulationSpace
  glm::vec3 velocity;
  float age = 0.0f;
  float lifetime = 1.0f;
  float size = 1.0f;
  float rotation = 0.0f;  // degrees, in the view plane
  float rotationSpeed = 0.0f;
  glm::vec4 color{1.0f};
};

class ParticleSystem : public Behaviour {
 public:
  static void Describe(TypeBuilder& t);

  // --- main ---
  float duration = 1.0f;  // seconds of one cycle
  bool looping = true;
  bool playOnAwake = true;
  float startDelay = 0.0f;
  float startLifetimeMin = 1.0f, startLifetimeMax = 1.0f;
  float startSpeedMin = 5.0f, startSpeedMax = 5.0f;
  float startSizeMin = 1.0f, startSizeMax = 1.0f;
  float startRotationMin = 0.0f, startRotationMax = 0.0f;
  float rotationSpeedMin = 0.0f, rotationSpeedMax = 0.0f;  // degrees per second
  glm::vec4 startColor{1.0f};
  glm::vec4 startColor2{1.0f};   // each particle picks a colour between the two
  float gravityModifier = 0.0f;  // times 9.81 downwards
  float drag = 0.0f;             // share of speed lost per second
  int maxParticles = 1000;
  ParticleSpace simulationSpace = ParticleSpace::World;
  // --- emission ---
  float rateOverTime = 10.0f;  // particles per second while emitting
  std::vector<ParticleBurst> bursts;
  // --- shape ---
  ParticleShape shape = ParticleShape::Cone;
  float shapeRadius = 0.5f;
  float coneAngle = 25.0f;  // degrees from the object's forward axis
  glm::vec3 boxSize{1.0f};
  // --- over lifetime ---
  std::vector<ParticleColorKey> colorOverLifetime;  // multiplies the start colour; empty = none
  float sizeOverLifetimeStart = 1.0f;               // size multiplier at birth
  float sizeOverLifetimeEnd = 1.0f;                 // ... and at death
  // --- look ---
  ParticleBlend blend = ParticleBlend::Alpha;
  ParticleLook look = ParticleLook::Soft;
  MaterialPtr material;  // optional tint (its colour multiplies the particles)

  void Play(bool withChildren = true);
  void Pause(bool withChildren = true);
  // Stops emitting; live particles run out their lives unless `clear`.
  void Stop(bool withChildren = true, bool clear = false);
  void Clear(bool withChildren = true);
  void Emit(int count);
  // Advances the effect by `dt` seconds (the engine calls it every frame with the game step).
  void Simulate(float dt);

  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  bool isEmitting() const { return playing_ && !paused_ && !stopped_; }
  // Playing, or particles still alive.
  bool IsAlive() const { return isEmitting() || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  float time() const { return time_; }

  // Particles at `t` in 0..1 of their life.
  glm::vec4 ColorAtLife(const Particle& p, float t) const;
  float SizeAtLife(const Particle& p, float t) const;
  // A particle's position in world space.
  glm::vec3 WorldPosition(const Particle& p) const;

  static const std::vector<ParticleSystem*>& all();

  ~ParticleSystem() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnWorldShift(const glm::vec3& delta) override;

 private:
  template <class F>
  void ForSelfAndChildren(bool withChildren, F&& f);
  void EmitOne();
  void Restart();

  std::vector<Particle> particles_;
  float time_ = 0.0f;  // into the current cycle, after the start delay
  float delayLeft_ = 0.0f;
  double emitCarry_ = 0.0;
  bool playing_ = false;
  bool paused_ = false;
  bool stopped_ = false;
};

}  // namespace engine
