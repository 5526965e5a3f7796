// Pausing a subtree: bodies sleep and get their velocities back, scripts switch off and on,
// animators and effects stop and play again; the theater pauses everything it holds.
#include "game/camera/pausable.h"

#include "brim/core/helper/theater.h"
#include "engine/physics/collider.h"
#include "engine/spline/spline.h"
#include "engine/spline/spline_mesh.h"
#include "support/test_world.h"

namespace {

using engine::RigidBody;
using engine::SceneObject;

// A script that does nothing but count its updates, so a test can tell whether it really ran and
// need not rely on the enabled flag alone.
class Spinner : public engine::Behaviour {
 public:
  void OnUpdate() override { ++updates; }
  int updates = 0;
};

// Each test starts with an empty stage carrying a Pausable. Whatever a test creates under that
// stage falls within the pause.
class PausableTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    engine::TypeRegistry::Register<Pausable>();
    // The theater is told which component type to pause with. TheaterPausesWhatItHolds depends on
    // this when it looks for a Pausable on the theater's root.
    Brim::Core::Helper::Theater::UsePauseComponent<Pausable>();
    stage = &engine::CreateObject("Stage");
    pausable = &stage->AddComponent<Pausable>();
  }
  // A free-flying ball under the stage.
  RigidBody& Ball(const std::string& name, glm::vec3 velocity, glm::vec3 spin,
                  SceneObject* parent = nullptr) {
    SceneObject& o = (parent ? parent : stage)->CreateChild(name);
    o.AddComponent<engine::SphereCollider>();
    auto& body = o.AddComponent<RigidBody>();
    // With no gravity and no drag nothing changes the velocity in flight, so the value read before
    // a pause can be compared with the one saved by it and the one given back.
    body.SetUseGravity(false);
    body.SetDrag(0);
    body.SetAngularDrag(0);
    body.SetVelocity(velocity);
    body.SetAngularVelocity(spin);
    return body;
  }
  // Setting the flag changes nothing by itself; the pause or resume happens in the frame stepped
  // here. Expectations may follow directly, but one frame of game time has passed.
  void SetPausing(bool p) {
    pausable->pausing = p;
    StepFrames(1);
  }

  SceneObject* stage = nullptr;
  Pausable* pausable = nullptr;
};

TEST_F(PausableTest, BodiesSleepAndGetTheirVelocitiesBack) {
  auto& ball = Ball("Ball", {3, 0, 5}, {0, 1, 0});
  StepSeconds(0.1);  // in the simulation
  const glm::vec3 velocity = ball.velocity();
  const glm::vec3 spin = ball.angularVelocity();

  SetPausing(true);
  ASSERT_EQ(pausable->pausingRigidbodies.size(), 1u);
  EXPECT_EQ(pausable->pausingRigidbodies[0].get(), &ball);
  // The two lists run in parallel: entry i of the velocities belongs to entry i of the bodies.
  EXPECT_EQ(pausable->rigidbodyVelocities[0].velocity, velocity);
  EXPECT_EQ(pausable->rigidbodyVelocities[0].angularVeloccity, spin);
  EXPECT_TRUE(ball.IsSleeping());
  // Read after the pausing frame, since the ball may still have moved during it.
  const glm::vec3 frozenAt = ball.transform().position();
  StepSeconds(0.5);
  EXPECT_EQ(ball.transform().position(), frozenAt) << "a paused body stays put";

  SetPausing(false);
  EXPECT_FALSE(ball.IsSleeping());
  // The resume has already simulated a frame by now, so the velocities are compared within a
  // tolerance and not exactly.
  EXPECT_NEAR(glm::length(ball.velocity() - velocity), 0.0f, 1e-3f);
  EXPECT_NEAR(glm::length(ball.angularVelocity() - spin), 0.0f, 1e-3f);
  StepSeconds(0.2);
  EXPECT_GT(ball.transform().position().z, frozenAt.z) << "moving again";
}

TEST_F(PausableTest, SleepingBodyIsLeftAlone) {
  auto& ball = Ball("Ball", {0, 0, 0}, {0, 0, 0});
  StepSeconds(0.1);
  // Put to sleep before the pause, so the pause must not record it. A recorded body would be woken
  // by the resume.
  ball.Sleep();
  SetPausing(true);
  EXPECT_TRUE(pausable->pausingRigidbodies.empty());
  SetPausing(false);
  EXPECT_TRUE(ball.IsSleeping()) << "not woken by the resume";
}

TEST_F(PausableTest, IgnoredObjectsKeepRunningButTheirAnimatorsStop) {
  auto& free = Ball("Free", {0, 0, 4}, {0, 0, 0});
  auto& freeScript = free.sceneObject().AddComponent<Spinner>();
  auto& freeAnimator = free.sceneObject().AddComponent<engine::Animator>();
  auto& held = Ball("Held", {0, 0, 4}, {0, 0, 0});
  auto& heldScript = held.sceneObject().AddComponent<Spinner>();
  // Both balls hang under the same stage; only this list tells them apart.
  pausable->ignoreObjects = {engine::Ref<SceneObject>(&free.sceneObject())};
  StepFrames(1);

  SetPausing(true);
  // Baselines are taken after the pausing frame, so an update that still ran in it does not count.
  // At 4 units per second the free ball then covers about 1.2 units in 0.3 seconds.
  const float freeZ = free.transform().position().z;
  const int freeUpdates = freeScript.updates, heldUpdates = heldScript.updates;
  StepSeconds(0.3);
  EXPECT_GT(free.transform().position().z, freeZ);
  EXPECT_GT(freeScript.updates, freeUpdates);
  EXPECT_TRUE(freeScript.enabled());
  EXPECT_FALSE(heldScript.enabled());
  EXPECT_EQ(heldScript.updates, heldUpdates);
  EXPECT_FALSE(freeAnimator.enabled()) << "animators are paused whatever the ignore list says";
  EXPECT_TRUE(pausable->enabled()) << "the pause component never switches itself off";
}

TEST_F(PausableTest, ScriptsComeBackAsTheyWere) {
  auto& on = stage->CreateChild("On").AddComponent<Spinner>();
  auto& off = stage->CreateChild("Off").AddComponent<Spinner>();
  off.SetEnabled(false);
  auto& inactive = stage->CreateChild("Inactive");
  auto& hidden = inactive.AddComponent<Spinner>();
  inactive.SetActive(false);

  SetPausing(true);
  EXPECT_FALSE(on.enabled());
  // Of the three spinners only the first counts: the second is disabled, and the third sits on an
  // inactive object although its own flag is still on.
  EXPECT_EQ(pausable->pausingBehaviours.size(), 1u) << "only enabled scripts on active objects";
  SetPausing(false);
  EXPECT_TRUE(on.enabled());
  EXPECT_FALSE(off.enabled()) << "already off before the pause: stays off";
  EXPECT_TRUE(hidden.enabled());
}

TEST_F(PausableTest, RoadContentIsLeftAlone) {
  // A spline and the road bent along it are content, not scripts: a pause must not switch them
  // off and on (that rebuilds every road mesh and its collider on each resume).
  auto& road = stage->CreateChild("Road");
  auto& spline = road.AddComponent<engine::Spline>();
  spline.SetNodes({{{0, 0, 0}, {0, 0, 3}}, {{0, 0, 20}, {0, 0, 23}}});
  auto& surface = road.CreateChild("Surface").AddComponent<engine::SplineProfileMesh>();
  auto& script = road.AddComponent<Spinner>();
  // Lets the surface build its first mesh before the subscription below, so that build is not
  // counted as a rebuild.
  StepFrames(1);
  const engine::MeshPtr built = surface.mesh();
  ASSERT_NE(built, nullptr);
  int rebuilds = 0;
  auto sub = surface.rebuilt().Subscribe([&] { ++rebuilds; });

  SetPausing(true);
  EXPECT_TRUE(spline.enabled());
  EXPECT_TRUE(surface.enabled());
  EXPECT_FALSE(script.enabled());
  ASSERT_EQ(pausable->pausingBehaviours.size(), 1u);
  // The script shares its object with the spline, so the choice is made per component and not per
  // object.
  EXPECT_EQ(pausable->pausingBehaviours[0].get(), &script);
  SetPausing(false);
  EXPECT_TRUE(script.enabled());
  EXPECT_EQ(rebuilds, 0);
  // Compares pointers: a rebuilt mesh of the same shape would fail here.
  EXPECT_EQ(surface.mesh(), built);
}

TEST_F(PausableTest, AnimatorsAndEffectsPlayAfterTheResumeWhateverTheyWereBefore) {
  auto& animator = stage->CreateChild("Rider").AddComponent<engine::Animator>();
  // Unlike a script, an animator that was off before the pause comes out of it switched on. The
  // stopped sparks below likewise end up playing.
  animator.SetEnabled(false);
  auto& sparks = stage->CreateChild("Sparks").AddComponent<engine::ParticleSystem>();
  sparks.Stop();
  auto& confetti = stage->CreateChild("Confetti").AddComponent<engine::ParticleSystem>();
  confetti.Play();

  SetPausing(true);
  EXPECT_FALSE(animator.enabled());
  EXPECT_TRUE(confetti.isPaused());
  EXPECT_TRUE(confetti.enabled()) << "effects pause; switching them off would drop their particles";
  SetPausing(false);
  EXPECT_TRUE(animator.enabled());
  EXPECT_TRUE(sparks.isPlaying());
  EXPECT_TRUE(confetti.isPlaying());
}

TEST_F(PausableTest, FlagFlippedBackWithinAFrameDoesNothing) {
  auto& script = stage->CreateChild("Script").AddComponent<Spinner>();
  pausable->pausing = true;
  pausable->pausing = false;
  // The flag is looked at once a frame, so this step sees only the final false and no pause ever
  // begins.
  StepFrames(1);
  EXPECT_TRUE(script.enabled());
  EXPECT_TRUE(pausable->pausingBehaviours.empty());
}

TEST_F(PausableTest, ThingsDestroyedDuringThePauseAreSkippedOnResume) {
  auto& ball = Ball("Ball", {0, 0, 2}, {0, 0, 0});
  auto& script = stage->CreateChild("Script").AddComponent<Spinner>();
  StepFrames(1);
  SetPausing(true);
  engine::Destroy(&ball.sceneObject());
  engine::Destroy(&script.sceneObject());
  // A frame passes so that the destruction is done before the resume walks its lists.
  StepFrames(1);
  SetPausing(false);
  // The lists keep their entries after a resume, so index 0 is still valid; the reference in it
  // has become null.
  EXPECT_FALSE(pausable->pausingRigidbodies[0]);
  EXPECT_FALSE(pausable->pausingBehaviours[0]);
}

TEST_F(PausableTest, TheaterPausesWhatItHolds) {
  // A root of its own, outside the fixture's stage, so only the theater's pause can reach its
  // script.
  auto& stageRoot = engine::CreateObject("StageView");
  auto& script = stageRoot.AddComponent<Spinner>();
  Brim::Core::Helper::Theater::AddToTheater(stageRoot);
  auto* rootPause = Brim::Core::Helper::Theater::theater->GetComponent<Pausable>();
  ASSERT_NE(rootPause, nullptr) << "the theater's root carries the game's pause component";

  Brim::Core::Helper::Theater::Pause(true);
  StepFrames(1);
  EXPECT_FALSE(script.enabled());
  Brim::Core::Helper::Theater::Pause(false);
  StepFrames(1);
  EXPECT_TRUE(script.enabled());
}

}  // namespace
