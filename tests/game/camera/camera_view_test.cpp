// The follow camera on the real stage rig: the pitch from the rider's vertical speed, the heading
// from the road under him, when it stops, the glide to the next road and the fog height.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/euler.h"
#include "support/stage_world.h"

namespace {

using stage_testing::StageWorld;

// Works on the complete stage. Some tests call the camera's methods directly to check single
// steps, others let the physics loop drive it and compare where it ends up.
class FollowCamera : public StageWorld {
 protected:
  void SetUp() override {
    StageWorld::SetUp();
    CreateStage();
    StepFrames(2);
  }
  // The world heading in degrees. Around 0 it can also read close to 360, so comparisons there go
  // through DeltaAngle.
  float Yaw() const { return camera->cameraYAxis->eulerAngles().y; }
  // Physics steps of 0.02 s (the rider held still, so only the camera moves).
  void PhysicsSteps(int n) { StepSeconds(n * 0.02); }
};

TEST_F(FollowCamera, ThePitchFollowsTheVerticalSpeedInSmallSteps) {
  struct Case {
    const char* name;
    glm::vec3 velocity;
    float start;
    float target;
    float firstStep;
    float pitch;
  };
  // The targets fit half the falling speed less 1: 20 gives 9, climbing at 10 gives -6, and 100
  // would give 49 but stops at 30. The first step is a tenth of the gap, at most 0.2. The pitch
  // fits 25 plus twice the value when it is positive, and 25 plus three times the value when
  // negative: 9 gives 43, -6 gives 7.
  const Case cases[] = {
      {"falling at 20", {0, -20, 5}, 0, 9, 0.2f, 43},
      {"falling at 100: clamped", {0, -100, 5}, 0, 30, 0.2f, 85},
      {"climbing at 10", {0, 10, 5}, 0, -6, 0.2f, 7},
      {"at rest", {0, 0, 0}, 0, -1, 0.1f, 22},
      {"rolling backwards: level, at the speed-based step", {0, -20, -3}, 5, 0, 0.2f, 25},
      {"close to the target: a tenth of the gap", {0, -20, 5}, 8.95f, 9, 0.005f, 43},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    camera->yDistance = c.start;
    body->SetVelocity(c.velocity);
    camera->MoveCamera({1, 2, 3});
    EXPECT_NEAR(std::abs(camera->yDistance - c.start), c.firstStep, 1e-4f);
    // The camera sits 5 above the point it is given, so a y of 2 becomes 7.
    EXPECT_EQ(camera->transform().position(), glm::vec3(1, 7, 3));
    float last = camera->yDistance;
    // Far more steps than needed: the widest gap of 30 takes about 150 at 0.2 each, and the rest
    // allows for the ever smaller steps near the target.
    for (int i = 0; i < 2000; ++i) {
      camera->MoveCamera({1, 2, 3});
      EXPECT_LE(std::abs(camera->yDistance - last), 0.2f + 1e-5f);
      // Never past the target.
      EXPECT_GE((c.target - camera->yDistance) * (c.target - c.start), -1e-5f);
      last = camera->yDistance;
    }
    EXPECT_NEAR(camera->yDistance, c.target, 1e-2f);
    // MoveCamera has only been changing yDistance so far. This call turns it into the angle of the
    // X axis, which is read next.
    camera->SetRotateX();
    EXPECT_NEAR(engine::DeltaAngle(camera->cameraXAxis->localEulerAngles().x, c.pitch), 0.0f, 0.1f);
  }
}

TEST_F(FollowCamera, TheHeadingTurnsTowardsTheRoadAtFiftyDegreesPerSecond) {
  HoldRider();
  camera->cameraYAxis->SetEulerAngles({0, 90, 0});
  // Fifty steps of 0.02 s make one second, so the heading goes from 90 to 40. The next second has
  // only 40 degrees left to turn and must stop at the road's 0 instead of swinging past it.
  PhysicsSteps(50);
  EXPECT_NEAR(Yaw(), 40.0f, 0.5f);
  PhysicsSteps(50);
  EXPECT_NEAR(engine::DeltaAngle(Yaw(), 0.0f), 0.0f, 0.5f);
  // It follows the rider: 5 above his follow point.
  EXPECT_NEAR(glm::distance(camera->transform().position(),
                            camera->goFollow->transform().position() + glm::vec3(0, 5, 0)),
              0.0f, 1e-4f);
}

TEST_F(FollowCamera, WithoutARoadDirectionUnderTheRiderTheHeadingStays) {
  struct Case {
    const char* name;
    glm::vec3 at;
    bool removeDirection;
  };
  const Case cases[] = {{"over nothing", {50, 0.7f, 20}, false},
                        {"over the railing", {-4.2f, 1.7f, 20}, false},
                        {"over a road piece without its direction yet", {0, 0.7f, 20}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rig is rebuilt for each row, since a row may move the rider or remove the road's
    // direction for good.
    TearDown();
    SetUp();
    HoldRider();
    if (c.removeDirection) engine::DestroyImmediate(road.surface->GetComponent<RoadDirection>());
    PlaceRider(c.at);
    camera->cameraYAxis->SetEulerAngles({0, 90, 0});
    // In these 0.4 s a heading that followed the road would have turned by 20 degrees, well
    // outside the tolerance.
    PhysicsSteps(20);
    EXPECT_NEAR(Yaw(), 90.0f, 1e-3f);
  }
}

TEST_F(FollowCamera, AFinishedRunOrAnInactiveFollowPointFreezesTheRig) {
  for (bool finished : {true, false}) {
    SCOPED_TRACE(finished ? "finished" : "follow point inactive");
    TearDown();
    SetUp();
    HoldRider();
    camera->cameraYAxis->SetEulerAngles({0, 90, 0});
    if (finished) {
      player->playerState = PlayerState::Finish;
    } else {
      camera->goFollow->SetActive(false);
    }
    const glm::vec3 at = camera->transform().position();
    const float pitch = camera->cameraXAxis->localEulerAngles().x;
    const float y = camera->yDistance;
    // The rider is moved and set falling after the values were saved. A camera still at work would
    // change its position and pitch, so the exact comparisons below would catch it.
    PlaceRider({2, 5, 40});
    body->SetVelocity({0, -20, 0});
    PhysicsSteps(20);
    EXPECT_EQ(camera->transform().position(), at);
    EXPECT_NEAR(Yaw(), 90.0f, 1e-3f);
    EXPECT_EQ(camera->cameraXAxis->localEulerAngles().x, pitch);
    EXPECT_EQ(camera->yDistance, y);
  }
}

TEST_F(FollowCamera, MoveToNextRoadGlidesToTheFollowPointInOneSecond) {
  HoldRider();
  // A finished run stops the normal following, which leaves the glide as the only thing that moves
  // the camera.
  player->playerState = PlayerState::Finish;
  const glm::vec3 from = camera->transform().position();
  PlaceRider({0, 3, 150});
  StepFrames(1);
  // The destination is read after a frame has run with the rider in his new place, and includes
  // the camera's usual 5 units of height.
  const glm::vec3 to = camera->goFollow->transform().position() + glm::vec3(0, 5, 0);
  camera->MoveToNextRoad();
  StepSeconds(0.5);
  const glm::vec3 half = camera->transform().position();
  // Halfway in time, only a place strictly between the two ends is required, so the test does not
  // depend on the easing curve.
  EXPECT_GT(half.z, from.z + 1);
  EXPECT_LT(half.z, to.z - 1);
  StepSeconds(0.55);
  EXPECT_NEAR(glm::distance(camera->transform().position(), to), 0.0f, 1e-3f);
}

TEST_F(FollowCamera, TheFogKeeps120BelowTheCurrentRoad) {
  ASSERT_TRUE(camera->fog);
  EXPECT_EQ(camera->fog->GetFloat("_FogHeight"), -120.0f);
  // The fog height is the road's height less 120, so a road raised to 30 gives -90. ChangeYFog has
  // to be called for the move to take effect.
  road.root->transform().SetPosition({0, 30, 0});
  camera->ChangeYFog();
  EXPECT_EQ(camera->fog->GetFloat("_FogHeight"), -90.0f);
}

}  // namespace
