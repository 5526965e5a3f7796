/*
 * Checks particle effects by driving them in two ways: directly, with Simulate and hand-picked
 * time steps, or through the world's frames with StepFrames, where starting on awake, pausing and
 * hiding matter. Most tests switch off the random parts first, by setting the rate to zero or the
 * minimum and maximum of a range to the same value, so that counts, speeds and places can be
 * worked out by hand. Settings are made before Play, and Emit then adds an exact number of
 * particles. The later tests cover child effects, pooling and moves of the object or the whole
 * world.
 */
#include "engine/render/particle_system.h"

#include <gtest/gtest.h>

#include "support/test_world.h"

namespace {

class Particles : public testing_support::TestWorld {
 protected:
  // Starting on awake is switched off right after the component is added, which is early enough
  // because an effect starts only before its first frame. Without a parent the effect gets an
  // object of its own.
  engine::ParticleSystem& Make(const std::string& name = "Effect", engine::SceneObject* parent = nullptr) {
    auto& o = parent ? parent->CreateChild(name) : engine::CreateObject(name);
    auto& p = o.AddComponent<engine::ParticleSystem>();
    p.playOnAwake = false;
    return p;
  }
};

TEST_F(Particles, EmitsAtItsRateAndParticlesDieAtTheEndOfTheirLife) {
  auto& p = Make();
  p.rateOverTime = 30;
  // A fixed life makes the live count settle at 30 a second * 0.5 s = 15.
  p.startLifetimeMin = p.startLifetimeMax = 0.5f;
  p.duration = 5;
  p.Play();
  for (int i = 0; i < 20; ++i) p.Simulate(0.05f);  // 1 s
  // Alive: those born in the last half second.
  EXPECT_NEAR(p.particleCount(), 15, 1);
  p.Stop();
  EXPECT_FALSE(p.isEmitting());
  EXPECT_TRUE(p.IsAlive()) << "stopping lets the live particles run out";
  // 0.6 s is longer than a whole life, so even the youngest particle is gone.
  p.Simulate(0.6f);
  EXPECT_EQ(p.particleCount(), 0);
  EXPECT_FALSE(p.IsAlive());
}

TEST_F(Particles, BurstsFireOncePerCycleAndAOneShotEnds) {
  auto& p = Make();
  p.rateOverTime = 0;
  p.duration = 1;
  p.looping = false;
  p.startLifetimeMin = p.startLifetimeMax = 10;
  // Time and count, listed out of order on purpose. The life of 10 s outlasts the test, so the
  // count is the total fired: 3 at 0.1 s, 3 + 7 = 10 at 0.6 s, and still 10 at 1.6 s, past the
  // end.
  p.bursts = {{0.5f, 7}, {0.0f, 3}};
  p.Play();
  p.Simulate(0.1f);
  EXPECT_EQ(p.particleCount(), 3) << "bursts are taken in time order";
  p.Simulate(0.5f);
  EXPECT_EQ(p.particleCount(), 10);
  p.Simulate(1.0f);
  EXPECT_EQ(p.particleCount(), 10);
  EXPECT_FALSE(p.isPlaying()) << "a one-shot stops after its duration";

  // A looping effect fires its bursts again every cycle, even within one long step.
  auto& loop = Make("Loop");
  loop.rateOverTime = 0;
  loop.duration = 1;
  loop.startLifetimeMin = loop.startLifetimeMax = 10;
  loop.bursts = {{0.2f, 4}};
  loop.Play();
  // 2.5 s passes the burst at 0.2, 1.2 and 2.2 s: 3 * 4 = 12.
  loop.Simulate(2.5f);
  EXPECT_EQ(loop.particleCount(), 12);
}

TEST_F(Particles, GravityPullsDownAndDragSlows) {
  auto& p = Make();
  p.rateOverTime = 0;
  p.startSpeedMin = p.startSpeedMax = 0;
  p.startLifetimeMin = p.startLifetimeMax = 5;
  p.gravityModifier = 1;
  p.shape = engine::ParticleShape::Point;
  p.Play();
  p.Emit(1);
  for (int i = 0; i < 10; ++i) p.Simulate(0.1f);
  EXPECT_NEAR(p.particles()[0].velocity.y, -9.81f, 1e-3);
  // The bound is loose because the distance depends on how the steps are summed: ten steps of 0.1
  // s give 4.41 or 5.40 depending on whether position or velocity is updated first.
  EXPECT_LT(p.particles()[0].position.y, -4.0f);

  auto& d = Make("Drag");
  d.rateOverTime = 0;
  d.startSpeedMin = d.startSpeedMax = 10;
  d.startLifetimeMin = d.startLifetimeMax = 5;
  d.drag = 2;
  d.Play();
  d.Emit(1);
  // One long step must still give the exponential decay, about 1.35; taking off speed * drag *
  // time in one go would overshoot zero.
  d.Simulate(1.0f);
  EXPECT_NEAR(glm::length(d.particles()[0].velocity), 10 * std::exp(-2.0f), 1e-3);
}

TEST_F(Particles, ColourAndSizeFollowTheLife) {
  auto& p = Make();
  p.colorOverLifetime = {{0.0f, {1, 1, 1, 1}}, {0.5f, {1, 0, 0, 1}}, {1.0f, {1, 0, 0, 0}}};
  p.sizeOverLifetimeStart = 1;
  p.sizeOverLifetimeEnd = 0;
  engine::Particle q;
  q.color = {1, 1, 1, 1};
  q.size = 2;
  EXPECT_EQ(p.ColorAtLife(q, 0.0f), glm::vec4(1, 1, 1, 1));
  // Halfway between the white key at 0 and the red one at 0.5, so green and blue are at one half.
  EXPECT_EQ(p.ColorAtLife(q, 0.25f), glm::vec4(1, 0.5f, 0.5f, 1));
  EXPECT_EQ(p.ColorAtLife(q, 1.0f), glm::vec4(1, 0, 0, 0));
  // The curve scales the particle's own size: 2 * 0.5 = 1.
  EXPECT_FLOAT_EQ(p.SizeAtLife(q, 0.5f), 1.0f);
  EXPECT_FLOAT_EQ(p.SizeAtLife(q, 1.0f), 0.0f);
}

TEST_F(Particles, PlayPauseAndStopReachTheChildren) {
  auto& root = Make("Fireworks");
  auto& child = Make("Sparks", &root.sceneObject());
  auto& grandchild = Make("Smoke", &child.sceneObject());
  root.Play();
  EXPECT_TRUE(child.isPlaying());
  EXPECT_TRUE(grandchild.isPlaying());

  root.Emit(5);
  root.Pause();
  EXPECT_TRUE(grandchild.isPaused());
  const float t = root.time();
  StepFrames(10);
  EXPECT_EQ(root.time(), t) << "a paused effect does not move on";
  EXPECT_EQ(root.particleCount(), 5);

  root.Play();
  EXPECT_FALSE(root.isPaused());
  StepFrames(1);
  EXPECT_GT(root.time(), t) << "play after pause carries on";

  // The first argument takes the children along, the second removes live particles at once instead
  // of letting them run out.
  root.Stop(true, true);
  EXPECT_FALSE(grandchild.isEmitting());
  EXPECT_EQ(root.particleCount(), 0);

  child.Play(false);
  EXPECT_TRUE(child.isPlaying());
  EXPECT_FALSE(grandchild.isPlaying()) << "without children only the effect itself";
}

TEST_F(Particles, PlaysOnAwakeAndRespectsItsCap) {
  // Made without the fixture's helper, so that starting on awake keeps its default.
  auto& o = engine::CreateObject("Smoke");
  auto& p = o.AddComponent<engine::ParticleSystem>();
  EXPECT_FALSE(p.isPlaying()) << "settings made after creation count: it starts before its first frame";
  StepFrames(12);  // 0.2 s at 10 a second
  EXPECT_TRUE(p.isPlaying());
  EXPECT_EQ(p.particleCount(), 2);

  // Hidden and shown again (pooled), it starts over.
  o.SetActive(false);
  EXPECT_EQ(p.particleCount(), 0);
  o.SetActive(true);
  // No frame is stepped after showing it, so the restart has to happen in SetActive itself.
  EXPECT_TRUE(p.isPlaying());
  p.maxParticles = 4;
  p.Emit(10);
  EXPECT_EQ(p.particleCount(), 4);
}

TEST_F(Particles, WorldSpaceParticlesStayWhereTheyWereBorn) {
  auto& p = Make();
  p.rateOverTime = 0;
  p.startSpeedMin = p.startSpeedMax = 0;
  p.startLifetimeMin = p.startLifetimeMax = 5;
  p.shape = engine::ParticleShape::Point;
  p.transform().SetPosition({10, 0, 0});
  p.Play();
  p.Emit(1);
  p.transform().SetPosition({20, 0, 0});
  EXPECT_NEAR(p.WorldPosition(p.particles()[0]).x, 10, 1e-4);
  p.simulationSpace = engine::ParticleSpace::Local;
  // Removes the world-space particle, so that index 0 is the one born in local space.
  p.Clear();
  p.Emit(1);
  p.transform().SetPosition({30, 0, 0});
  EXPECT_NEAR(p.WorldPosition(p.particles()[0]).x, 30, 1e-4) << "local particles ride along";
}

TEST_F(Particles, AWorldShiftTakesWorldSpaceParticlesAlongAndLocalOnesWithTheirObject) {
  for (auto space : {engine::ParticleSpace::World, engine::ParticleSpace::Local}) {
    auto& p = Make();
    p.simulationSpace = space;
    p.startSpeedMin = p.startSpeedMax = 0;
    p.shape = engine::ParticleShape::Point;
    p.transform().SetPosition({10, 0, 500});
    p.Play();
    p.Emit(1);
    // Both kinds must end at (10, 0, 500) + (0, -2, -500) = (10, -2, 0). A world-space particle
    // has to be shifted itself, while a local one must not be shifted a second time on top of its
    // object.
    engine().ShiftWorld({0, -2, -500});
    const glm::vec3 at = p.WorldPosition(p.particles()[0]);
    EXPECT_NEAR(glm::length(at - glm::vec3(10, -2, 0)), 0.0f, 1e-4f) << static_cast<int>(space);
    engine::DestroyImmediate(&p.sceneObject());
  }
}

}  // namespace
