/*
 * Emits, moves and retires particles on the CPU, and tells a caller where each one is and what
 * colour and size it has at a given point of its life. Each update first ages and moves the living
 * particles, then runs the emission clock, which turns rate and bursts into new ones. Playing,
 * pausing and stopping only set flags that the next update reads. Enabled systems sit in a shared
 * list of raw pointers, which they leave when disabled or destroyed.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/static_reset.h"
#include "engine/core/time.h"

namespace engine {

namespace {
std::vector<ParticleSystem*>& Systems() {
  static std::vector<ParticleSystem*> systems = [] {
    StaticResets::Add(&systems, [] { systems.clear(); });
    return std::vector<ParticleSystem*>{};
  }();
  return systems;
}

// The bounds may come in either order, and equal bounds return the value without drawing a random
// number.
float Between(float a, float b) { return a == b ? a : Random::Range(std::min(a, b), std::max(a, b)); }

// Even over the sphere: equal slices of z have equal area on a unit sphere, so a uniform z and a
// uniform angle do not crowd the poles. The max keeps rounding from passing a negative number to
// the root.
glm::vec3 RandomUnit() {
  const float z = Random::Range(-1.0f, 1.0f);
  const float a = Random::Range(0.0f, glm::two_pi<float>());
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(a), r * std::sin(a), z};
}
}  // namespace

void ParticleSystem::Describe(TypeBuilder& t) {
  t.Name("ParticleSystem");
  t.Field("duration", &ParticleSystem::duration);
  t.Field("looping", &ParticleSystem::looping);
  t.Field("playOnAwake", &ParticleSystem::playOnAwake);
  t.Field("startDelay", &ParticleSystem::startDelay);
  t.Field("startLifetimeMin", &ParticleSystem::startLifetimeMin);
  t.Field("startLifetimeMax", &ParticleSystem::startLifetimeMax);
  t.Field("startSpeedMin", &ParticleSystem::startSpeedMin);
  t.Field("startSpeedMax", &ParticleSystem::startSpeedMax);
  t.Field("startSizeMin", &ParticleSystem::startSizeMin);
  t.Field("startSizeMax", &ParticleSystem::startSizeMax);
  t.Field("startRotationMin", &ParticleSystem::startRotationMin);
  t.Field("startRotationMax", &ParticleSystem::startRotationMax);
  t.Field("rotationSpeedMin", &ParticleSystem::rotationSpeedMin);
  t.Field("rotationSpeedMax", &ParticleSystem::rotationSpeedMax);
  t.Field("startColor", &ParticleSystem::startColor);
  t.Field("startColor2", &ParticleSystem::startColor2);
  t.Field("gravityModifier", &ParticleSystem::gravityModifier);
  t.Field("drag", &ParticleSystem::drag);
  t.Field("maxParticles", &ParticleSystem::maxParticles);
  t.Field("simulationSpace", &ParticleSystem::simulationSpace);
  t.Field("rateOverTime", &ParticleSystem::rateOverTime);
  t.Field("bursts", &ParticleSystem::bursts);
  t.Field("shape", &ParticleSystem::shape);
  t.Field("shapeRadius", &ParticleSystem::shapeRadius);
  t.Field("coneAngle", &ParticleSystem::coneAngle);
  t.Field("boxSize", &ParticleSystem::boxSize);
  t.Field("colorOverLifetime", &ParticleSystem::colorOverLifetime);
  t.Field("sizeOverLifetimeStart", &ParticleSystem::sizeOverLifetimeStart);
  t.Field("sizeOverLifetimeEnd", &ParticleSystem::sizeOverLifetimeEnd);
  t.Field("blend", &ParticleSystem::blend);
  t.Field("look", &ParticleSystem::look);
  t.Field("material", &ParticleSystem::material);
}

// Gathers the systems before calling f on them, so f never runs in the middle of the walk through
// the objects. A reference that has become null by its turn is skipped.
template <class F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& f) {
  if (!withChildren) {
    f(*this);
    return;
  }
  std::vector<Ref<ParticleSystem>> targets;
  sceneObject().Visit([&](SceneObject& o) {
    for (ParticleSystem* p : o.GetComponents<ParticleSystem>()) targets.emplace_back(p);
  });
  for (auto& p : targets) {
    if (p) f(*p);
  }
}

// Rewinds only the emission clock; particles still in the air stay and live out their time.
void ParticleSystem::Restart() {
  time_ = 0.0f;
  delayLeft_ = startDelay;
  emitCarry_ = 0.0;
}

// A system that is already emitting is left alone. One paused after its emission had ended is
// released and then starts again from the beginning.
void ParticleSystem::Play(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
    if (p.paused_) {
      p.paused_ = false;  // a paused effect carries on where it was
      if (p.playing_) return;
    }
    if (p.playing_ && !p.stopped_) return;
    p.Restart();
    p.playing_ = true;
    p.stopped_ = false;
  });
}

void ParticleSystem::Pause(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
    // An effect that has stopped emitting can still be paused while particles remain; an idle one
    // is not marked.
    if (p.playing_ || !p.particles_.empty()) p.paused_ = true;
  });
}

// Unless cleared, living particles carry on until they expire, which is why the pause is lifted
// too: a paused system would hold them frozen.
void ParticleSystem::Stop(bool withChildren, bool clear) {
  ForSelfAndChildren(withChildren, [clear](ParticleSystem& p) {
    p.stopped_ = true;
    p.playing_ = false;
    p.paused_ = false;
    if (clear) p.particles_.clear();
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& p) { p.particles_.clear(); });
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  // At the limit the new particle is dropped and no older one makes room. A negative limit counts
  // as 0.
  if (static_cast<int>(particles_.size()) >= std::max(0, maxParticles)) return;
  glm::vec3 pos(0.0f);
  glm::vec3 dir(0.0f, 0.0f, 1.0f);
  switch (shape) {
    case ParticleShape::Point:
      dir = RandomUnit();
      break;
    case ParticleShape::Sphere:
      dir = RandomUnit();
      // Volume grows with the cube of the radius, so the cube root spreads the points evenly: a
      // draw of 0.125 lands at half the radius.
      pos = dir * shapeRadius * std::cbrt(Random::Value());
      break;
    case ParticleShape::Cone: {
      // Uniform over the cap of the cone around +z.
      const float cosMax = std::cos(glm::radians(std::clamp(coneAngle, 0.0f, 180.0f)));
      // The angle is measured from the axis to the side: 60 degrees draws z from 0.5 to 1, and 180
      // covers the whole sphere.
      const float z = Random::Range(cosMax, 1.0f);
      const float a = Random::Range(0.0f, glm::two_pi<float>());
      const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
      dir = {r * std::cos(a), r * std::sin(a), z};
      // The square root spreads points evenly over the base disc. Sharing the angle with the
      // direction makes each particle lean outward from where it starts.
      const float rr = shapeRadius * std::sqrt(Random::Value());
      pos = {rr * std::cos(a), rr * std::sin(a), 0.0f};
      break;
    }
    case ParticleShape::Box:
      pos = {Random::Range(-0.5f, 0.5f) * boxSize.x, Random::Range(-0.5f, 0.5f) * boxSize.y,
             Random::Range(-0.5f, 0.5f) * boxSize.z};
      dir = {0.0f, 0.0f, 1.0f};
      break;
  }
  Particle p;
  const float speed = Between(startSpeedMin, startSpeedMax);
  // World particles take the object's transform once, here, and no longer follow it; local ones
  // are placed through it whenever their world position is asked for.
  if (simulationSpace == ParticleSpace::World) {
    const Transform& t = sceneObject().transform();
    p.position = t.TransformPoint(pos);
    p.velocity = t.TransformDirection(dir) * speed;
  } else {
    p.position = pos;
    p.velocity = dir * speed;
  }
  // The floor keeps the lifetime above zero even when the settings are zero or negative.
  p.lifetime = std::max(0.01f, Between(startLifetimeMin, startLifetimeMax));
  p.size = Between(startSizeMin, startSizeMax);
  p.rotation = Between(startRotationMin, startRotationMax);
  p.rotationSpeed = Between(rotationSpeedMin, rotationSpeedMax);
  // One draw mixes all four channels, so the result lies on the line between the two colours.
  p.color = glm::mix(startColor, startColor2, Random::Value());
  particles_.push_back(p);
}

// Particles emitted by this call are first moved by the next one, since moving comes before
// emitting.
void ParticleSystem::Simulate(float dt) {
  if (paused_ || dt <= 0.0f) return;
  // Age and move what is alive.
  const glm::vec3 gravity(0.0f, -9.81f * gravityModifier, 0.0f);
  glm::vec3 localGravity = gravity;
  if (simulationSpace == ParticleSpace::Local) {
    // Local velocities are in the object's axes, so gravity is turned into them to keep pulling
    // down in the world when the object is tilted.
    localGravity = sceneObject().transform().InverseTransformDirection(gravity);
  }
  // Exponential decay does not depend on the frame rate: with drag 1, one step of 0.5 keeps 0.607,
  // and so do two steps of 0.25.
  const float keep = drag > 0.0f ? std::exp(-drag * dt) : 1.0f;
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity = (p.velocity + localGravity * dt) * keep;
    p.position += p.velocity * dt;
    p.rotation += p.rotationSpeed * dt;
  }
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.age >= p.lifetime; }),
                   particles_.end());
  // Comes after the ageing so that a stopped system's remaining particles still die out.
  if (!playing_ || stopped_) return;

  float left = dt;
  // The delay uses up only its share of the step: with 0.3 left and a step of 0.5, the other 0.2
  // goes to emission.
  if (delayLeft_ > 0.0f) {
    const float used = std::min(delayLeft_, left);
    delayLeft_ -= used;
    left -= used;
    if (left <= 0.0f) return;
  }
  // A zero duration would leave the loop below with steps of no length, so the cycle has a
  // minimum.
  const float cycle = std::max(duration, 1e-3f);
  while (left > 0.0f) {
    const float step = std::min(left, cycle - time_);
    const float end = time_ + step;
    // Fractions carry over between steps: at 10 a second and steps of 0.016 each adds 0.16, so the
    // seventh reaches 1.12, emits one and keeps 0.12.
    emitCarry_ += static_cast<double>(rateOverTime) * step;
    const int n = static_cast<int>(emitCarry_);
    emitCarry_ -= n;
    Emit(n);
    // The small margin lets a step that rounding left just short of the end count as finishing the
    // cycle.
    const bool cycleEnds = end >= cycle - 1e-6f;
    for (const auto& b : bursts) {
      // Each burst fires in the step whose span holds its time; one at the very end still fires.
      if (b.time >= time_ && (b.time < end || (cycleEnds && b.time <= end + 1e-6f))) Emit(b.count);
    }
    time_ = end;
    left -= step;
    if (time_ >= cycle - 1e-6f) {
      if (!looping) {
        playing_ = false;
        stopped_ = true;
        return;
      }
      // What is left of the step runs into the next cycle: at 0.9 of a 1 second cycle, a step of
      // 0.3 spends 0.1 here and 0.2 after the wrap.
      time_ = 0.0f;
    }
  }
}

// Expects the keys in ascending time order, as it takes the first one later than t. The result
// tints the particle's own colour rather than replacing it.
glm::vec4 ParticleSystem::ColorAtLife(const Particle& p, float t) const {
  if (colorOverLifetime.empty()) return p.color;
  const auto& keys = colorOverLifetime;
  glm::vec4 k = keys.front().color;
  if (t >= keys.back().time) {
    k = keys.back().color;
  } else {
    for (std::size_t i = 1; i < keys.size(); ++i) {
      if (t < keys[i].time) {
        const float span = keys[i].time - keys[i - 1].time;
        const float u = span > 0 ? std::clamp((t - keys[i - 1].time) / span, 0.0f, 1.0f) : 1.0f;
        // Before the first key its colour holds. Between keys at 0 and 0.5, t = 0.25 mixes them
        // half and half.
        k = t <= keys[i - 1].time ? keys[i - 1].color : glm::mix(keys[i - 1].color, keys[i].color, u);
        break;
      }
    }
  }
  return p.color * k;
}

float ParticleSystem::SizeAtLife(const Particle& p, float t) const {
  // The two settings are factors on the particle's own size: size 2 going from 1 to 0 is 0.5 at t
  // = 0.75.
  return p.size * glm::mix(sizeOverLifetimeStart, sizeOverLifetimeEnd, std::clamp(t, 0.0f, 1.0f));
}

void ParticleSystem::OnWorldShift(const glm::vec3& delta) {
  if (simulationSpace != ParticleSpace::World) return;  // local ones move with their object
  for (Particle& p : particles_) p.position += delta;
}

glm::vec3 ParticleSystem::WorldPosition(const Particle& p) const {
  if (simulationSpace == ParticleSpace::World) return p.position;
  return sceneObject().transform().TransformPoint(p.position);
}

const std::vector<ParticleSystem*>& ParticleSystem::all() { return Systems(); }

ParticleSystem::~ParticleSystem() { OnDisable(); }

void ParticleSystem::OnEnable() {
  auto& s = Systems();
  if (std::find(s.begin(), s.end(), this) == s.end()) s.push_back(this);
  // Shown again (a pooled effect): starts over. The first time waits for OnStart, so settings
  // made right after creation count.
  if (started() && playOnAwake) Play(false);
}

void ParticleSystem::OnStart() {
  // The playing test matters for a system played and then paused before its start: calling Play
  // again would lift the pause.
  if (playOnAwake && !playing_) Play(false);
}

// Also run by the destructor, so the shared list never keeps a pointer to a destroyed system.
void ParticleSystem::OnDisable() {
  auto& s = Systems();
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  // Hidden effects keep nothing to show when they come back.
  particles_.clear();
  playing_ = paused_ = false;
  stopped_ = true;
}

void ParticleSystem::OnUpdate() { Simulate(Time::deltaTime()); }

}  // namespace engine
