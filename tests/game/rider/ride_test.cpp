// Whole rides with one scripted finger, as a player on a 1080 x 1920 phone drives: the feel of the
// template's tuning (mass, friction, damping), measured in game time on the straight test road.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/math/euler.h"
#include "engine/physics/physics_system.h"
#include "game/data/player_data_manager.h"
#include "game/flow/gameplay_constant.h"
#include "game/rider/wheel.h"
#include "support/stage_world.h"

namespace {

using engine::TouchPhase;

class Ride : public stage_testing::StageWorld {
 protected:
  void SetUp() override {
    stage_testing::StageWorld::SetUp();
    engine::Screen::SetSize(1080, 1920);
    CreateStage(500.0f);
    StepFrames(10);
  }
  // Finger down low in the middle, up by 300 px, then up and down over 300 px at `speed` px/s.
  // Game seconds until he passes z = `goal`, or -1.
  double RideTo(float goal, float speed, double limit = 200.0) {
    auto& script = engine::GetInputSystem().script();
    const glm::vec2 origin{540, 500};
    script.Press(origin);
    script.MoveTo(origin + glm::vec2(0, 300), 20);
    const int leg = std::max(1, static_cast<int>(300.0f / speed * 60.0f));
    const double start = engine::Time::time();
    bool up = true;
    while (engine::Time::time() - start < limit) {
      if (script.empty()) {
        script.MoveTo(origin + glm::vec2(0, up ? 600 : 300), leg);
        up = !up;
      }
      StepFrames(1);
      const glm::vec3 p = unicycle->transform().position();
      if (p.y < -1.0f) ADD_FAILURE() << "fell off at z " << p.z;
      if (p.y < -1.0f) return -1;
      if (p.z > goal) return engine::Time::time() - start;
    }
    return -1;
  }
};

TEST_F(Ride, AStraightRoadTakesLongerTheGentlerTheFinger) {
  struct Case {
    float fingerSpeed;  // px/s
    double atLeast, atMost;
  };
  // 500 units: a leisurely finger crawls, a steady one takes about half a minute, and no finger is
  // faster than the speed cap allows.
  const Case cases[] = {{150, 80, 200}, {600, 22, 45}, {2000, 500.0 / 40.0, 22}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fingerSpeed);
    TearDown();
    SetUp();
    const double t = RideTo(500.0f, c.fingerSpeed);
    RecordProperty("seconds_at_" + std::to_string(static_cast<int>(c.fingerSpeed)), std::to_string(t));
    std::printf("500 units at a finger of %.0f px/s: %.1f s\n", c.fingerSpeed, t);
    EXPECT_GE(t, c.atLeast);
    EXPECT_LE(t, c.atMost);
    EXPECT_NEAR(unicycle->transform().position().x, 0.0f, 1.0f);
    EXPECT_NEAR(engine::AngleBetween(unicycle->transform().up(), glm::vec3(0, 1, 0)), 0.0f, 1e-2f);
  }
}

TEST_F(Ride, HisTravelTurnsWithTheHeadingAtOnce) {
  struct Case {
    float fingerAngle;  // degrees from the drag's up direction, right positive
    double within;      // seconds until his travel runs along the new heading
    float keptSpeed;    // at least this share of the speed he turned at
  };
  // A turn of the finger turns his travel with it, keeping his pace; turning about (135) brakes
  // into the reverse instead, so he never gains speed from a turn.
  const Case cases[] = {{30, 0.2, 0.9f}, {-45, 0.25, 0.9f}, {90, 0.4, 0.85f}, {-90, 0.4, 0.85f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fingerAngle);
    TearDown();
    SetUp();
    // A wide road without railings, so nothing but the tyre turns his travel.
    auto* floor = road.surface->GetComponent<engine::BoxCollider>();
    floor->size = {400, 1, 520};
    floor->Refresh();
    for (auto* rail : road.root->GetComponentsInChildren<engine::BoxCollider>()) {
      if (&rail->sceneObject() != road.surface) engine::DestroyImmediate(&rail->sceneObject());
    }
    ASSERT_GT(RideTo(150.0f, 600.0f), 0.0);
    const glm::vec3 v0 = body->velocity();
    const float speed = glm::length(glm::vec2(v0.x, v0.z));
    auto& script = engine::GetInputSystem().script();
    script.Clear();
    const double start = engine::Time::time();
    double aligned = -1;
    float speedThen = 0, worstAfter = 0;
    while (engine::Time::time() - start < 3) {
      const float t = static_cast<float>(engine::Time::time() - start);
      const float a = glm::radians(c.fingerAngle);
      const float r = 300.0f + 60.0f * std::sin(t * 12.0f);  // the finger keeps moving out there
      script.Push({{0, TouchPhase::Moved, glm::vec2(540, 500) + r * glm::vec2(std::sin(a), std::cos(a))}});
      StepFrames(1);
      const glm::vec3 v = body->velocity();
      const glm::vec3 f = unicycle->transform().forward();
      const float off = engine::AngleBetween(glm::vec3(f.x, 0, f.z), glm::vec3(v.x, 0, v.z));
      if (aligned < 0 && off < 5.0f) {
        aligned = engine::Time::time() - start;
        speedThen = glm::length(glm::vec2(v.x, v.z));
      } else if (aligned >= 0 && engine::Time::time() - start < aligned + 1.0) {
        worstAfter = std::max(worstAfter, off);
      }
    }
    std::printf(
        "a turn of %+.0f deg from %.1f units/s: travel along the new heading after %.2f s, at %.1f units/s\n",
        c.fingerAngle, speed, aligned, speedThen);
    EXPECT_GT(speed, 15.0f);
    EXPECT_GT(aligned, 0.0);
    EXPECT_LT(aligned, c.within);
    EXPECT_GE(speedThen, c.keptSpeed * speed);
    EXPECT_LE(speedThen, GameplayConstant::MAX_VELOCITY_XZ + 0.01f);
    EXPECT_LT(worstAfter, 5.0f) << "he stays on the new line";
    EXPECT_NEAR(engine::DeltaAngle(unicycle->transform().eulerAngles().y, c.fingerAngle), 0.0f, 5.0f);
    EXPECT_NEAR(engine::AngleBetween(unicycle->transform().up(), glm::vec3(0, 1, 0)), 0.0f, 1e-2f);
  }
}

TEST_F(Ride, TheTyreGripsOnlyOnTheRoadAndNeverSpeedsHimUp) {
  // The grip force alone, for travel 90 degrees off the heading and rolling back along it.
  struct Case {
    glm::vec3 velocity;
    bool onRoad;
    bool turns;  // some force across his travel
  };
  const Case cases[] = {
      {{20, 0, 0}, true, true},    // sideways to a heading along +z: turned
      {{20, 0, 0}, false, false},  // the same in the air: no grip, he flies on
      {{0, -5, -8}, true, false},  // rolling straight back: stays on the heading's line
      {{3, 0, -8}, true, true},    // rolling back askew: drawn onto the line, not turned forward
      {{0, -9, 0}, true, false},   // falling straight down: nothing to turn
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.velocity.x << "," << c.velocity.y << "," << c.velocity.z << " road "
                                    << c.onRoad);
    unicycle->transform().SetEulerAngles({0, 0, 0});
    body->SetVelocity(c.velocity);
    Wheel::Instance->onRoad = c.onRoad;
    const float dt = engine::Time::fixedDeltaTime();
    const glm::vec3 f = unicycle->GripForce(dt);
    EXPECT_EQ(f.y, 0.0f) << "vertical speed is never touched";
    EXPECT_EQ(glm::length(f) > 1e-3f, c.turns);
    // One step of it keeps the horizontal speed and never brings backward travel forward.
    const glm::vec2 h(c.velocity.x, c.velocity.z);
    const glm::vec2 after = h + glm::vec2(f.x, f.z) * dt / body->getMass();
    EXPECT_NEAR(glm::length(after), glm::length(h), 1e-3f);
    if (c.velocity.z < 0) {
      EXPECT_LE(after.y, 0.0f);
    }
  }
}

}  // namespace

namespace {

// The course's own roads, ridden by a player who looks a few units ahead along the road and keeps
// one finger moving towards that point (steering is relative to the follow camera).
class CourseRide : public stage_testing::StageWorld {
 protected:
  void SetUp() override {
    stage_testing::StageWorld::SetUp();
    engine::Screen::SetSize(1080, 1920);
  }
  // The heading to steer at, in world yaw degrees; none when there is no road below.
  bool AimYaw(float& yaw) {
    engine::RaycastHit hit;
    const glm::vec3 p = unicycle->transform().position();
    if (!engine::Physics::Raycast(p + glm::vec3(0, 1, 0), {0, -1, 0}, hit, 30.0f) || !hit.collider)
      return false;
    auto* d = hit.collider->GetComponent<RoadDirection>();
    if (!d || !d->spline) return false;
    const engine::SplineSample here = d->spline->ProjectWorld(p);
    const glm::vec3 ahead = here.position + here.tangent * 7.0f - p;
    yaw = glm::degrees(std::atan2(ahead.x, ahead.z));
    return true;
  }
  // Seconds to the goal (or the limit), and the revives on the way.
  double RideCourse(int stageNumber, float fingerSpeed, int& revives, double limit = 240) {
    hops = 0;
    PlayerDataManagerReference::GetInstance().data.currentStage = stageNumber;
    stage = &StageFactory::CreateStageView();
    player = PlayerView::Instance.get();
    unicycle = Unicycle::Instance.get();
    camera = CameraView::Instance.get();
    body = unicycle->wheelRigidBody.get();
    StepFrames(30);
    const glm::vec2 origin{540, 700};
    auto& script = engine::GetInputSystem().script();
    script.Press(origin);
    script.MoveTo(origin + glm::vec2(0, 60), 4);
    StepFrames(static_cast<int>(script.pending()));
    const double start = engine::Time::time();
    float phase = 0;
    revives = 0;
    PlayerState last = player->playerState;
    bool wasOnRoad = Wheel::Instance->onRoad;
    while (engine::Time::time() - start < limit && player->gameState != GameState::Finish) {
      float yaw = camera->cameraYAxis->eulerAngles().y;
      AimYaw(yaw);
      const float a = glm::radians(engine::DeltaAngle(camera->cameraYAxis->eulerAngles().y, yaw));
      // The finger circles on a ring around the drag origin at the aimed angle, moving all the time.
      phase += fingerSpeed / 60.0f;
      const float r = 250.0f + 60.0f * std::sin(phase / 60.0f);
      script.Push({{0, TouchPhase::Moved, origin + r * glm::vec2(std::sin(a), std::cos(a))}});
      StepFrames(1);
      if (player->playerState == PlayerState::Revive && last != PlayerState::Revive) ++revives;
      if (wasOnRoad && !Wheel::Instance->onRoad) ++hops;
      wasOnRoad = Wheel::Instance->onRoad;
      last = player->playerState;
    }
    return engine::Time::time() - start;
  }
  int hops = 0;  // times the wheel left the road on the last ride
};

TEST_F(CourseRide, ARoadTakesAboutAMinuteWithASteadyFinger) {
  // The designed roads, and drawn ones across the first stretch of the ramp; every road with
  // SKYWHEEL_RIDE_ALL_ROADS=1 (about three minutes).
  const bool all = std::getenv("SKYWHEEL_RIDE_ALL_ROADS") != nullptr;
  std::vector<int> stages{1, 2, 3, 4, 5, 6, 7, 8, 9, 20, 31, 40};
  int designed = 8, inWindow = 0;
  for (std::size_t i = 0; i < stages.size(); ++i) {
    const int stageNumber = stages[i];
    SCOPED_TRACE(stageNumber);
    TearDown();
    SetUp();
    int revives = 0;
    const double t = RideCourse(stageNumber, 600.0f, revives);
    if (i == 0) {
      const int roads = static_cast<int>(RoadController::Instance->listRoadLevels.size());
      designed = std::min(designed, roads);
      if (all) {
        stages.resize(1);
        for (int s = 2; s <= roads; ++s) stages.push_back(s);
      }
    }
    const bool finished = player->gameState == GameState::Finish;
    std::printf("road of stage %d: %s after %.1f s, %d revives, the wheel left the road %d times\n",
                stageNumber, finished ? "the goal" : "no goal", t, revives, hops);
    if (stageNumber <= designed) {
      if (finished && t >= 35.0 && t <= 95.0) ++inWindow;
    } else {
      // A drawn road is won with a steady finger, without a fall, in about a designed road's time.
      EXPECT_TRUE(finished);
      EXPECT_EQ(revives, 0);
      EXPECT_GE(t, 35.0);
      EXPECT_LE(t, 95.0);
    }
    // He leans with the road's slope at most, never over.
    EXPECT_LT(engine::AngleBetween(unicycle->transform().up(), glm::vec3(0, 1, 0)), 30.0f);
  }
  // Most designed roads land in the window (one being reworked may not).
  EXPECT_GE(inWindow * 4, designed * 3) << inWindow << " of " << designed << " designed roads in 35..95 s";
}

}  // namespace
