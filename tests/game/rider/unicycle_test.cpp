// The rider on the real stage template: drive and steering from drags, the speed cap, the knock-
// back, the wheel's contact sounds, the body (pedals, feet, hats, idles) and the hit lookup.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/anim/controller.h"
#include "engine/audio/silent_backend.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/math/euler.h"
#include "game/data/player_data_manager.h"
#include "game/data/prefs_util.h"
#include "game/flow/gameplay_constant.h"
#include "game/rider/leg_ik.h"
#include "support/stage_world.h"

namespace {

using engine::TouchPhase;
using stage_testing::StageWorld;

// Drives the unicycle rider on a built stage and checks his motion, steering, sounds, pose and
// animation. The fixture creates the stage, lets him settle for 30 frames and marks the run as
// started. Tests then either call the rider's and wheel's handlers directly, or feed touches and
// keys through the input script and step frames. Direct calls are measured from the change in the
// body's velocity, the others from positions, angles, recorded sounds and captured log lines.
// Tests that need an untouched stage for each case call TearDown and SetUp inside their loop, so
// anything set on the rider before that call has to be set again.
class Rider : public StageWorld {
 protected:
  void SetUp() override {
    StageWorld::SetUp();
    CreateStage();
    StepFrames(30);  // standing on the road
    // Drags are ignored while the state is Prepare, so direct calls to the drag handlers need
    // this. Tests that begin from a press put Prepare back themselves.
    player->gameState = GameState::Started;
  }
  // One drive step from the last drive position, with the throttle just due; the force it adds
  // (the push is given at once as that force over one physics step).
  glm::vec3 DriveBy(glm::vec2 move) {
    // The heading and the drive distance are measured from separate stored positions. Setting both
    // to the same point makes the move argument count for both.
    unicycle->cacheFingerPosAngle = {500, 500};
    unicycle->cacheFingerPosMove = {500, 500};
    unicycle->timeCheckMove = unicycle->timeCheckMoveMax;
    // Drive is given on the road alone, so contact is forced here and the result does not depend
    // on where physics last left the wheel.
    Wheel::Instance->onRoad = true;
    return Push([&] { unicycle->OnFingerDragMove(0, glm::vec2(500, 500) + move, {}); });
  }
  // Turns a velocity change back into a force: change times mass, divided by the physics step.
  // With mass 2 and a step of 0.02, a gain of 0.1 reads as a force of 10. No frame runs between
  // the two readings, so gravity and friction stay out of the result.
  glm::vec3 Push(const std::function<void()>& drive) {
    const glm::vec3 before = body->velocity();
    drive();
    return (body->velocity() - before) * body->getMass() / engine::Time::fixedDeltaTime();
  }
  // Counts the plays recorded so far, including those made while the stage settled. Subtract an
  // earlier count where setup may already have played the clip.
  int Plays(const char* clip) {
    return static_cast<int>(recordedAudio()->EventsOf(engine::AudioEventKind::Play, clip).size());
  }
  // Builds a contact by hand so the wheel's collision handlers can be called without physics. The
  // collision keeps a pointer to the object, which must outlive it.
  static engine::Collision Touching(engine::SceneObject& other, glm::vec3 at) {
    engine::Collision c;
    c.sceneObject = &other;
    engine::ContactPoint p;
    p.point = at;
    c.contacts.push_back(p);
    return c;
  }
};

TEST_F(Rider, ADriveStepPushesAlongTheHeadingWithAFloorOfTenPixels) {
  const float dt = engine::Time::deltaTime();
  const glm::vec3 ten = DriveBy({0, 10});
  ASSERT_GT(glm::length(ten), 0.0f);
  // Straight up from the drag origin: where the camera looks (+z here).
  EXPECT_NEAR(glm::normalize(ten).z, 1.0f, 1e-4f);
  struct Case {
    glm::vec2 move;
    float timesTen;
  };
  // Distances under 10 pixels count as 10, so 3 and 0 both give the base force. The diagonal case
  // has length sqrt(144 + 256) = 20 and gives twice the force, which shows that the whole drag
  // length counts and not just its vertical part.
  for (const Case c : {Case{{0, 3}, 1.0f}, Case{{0, 0}, 1.0f}, Case{{0, 20}, 2.0f}, Case{{12, 16}, 2.0f},
                       Case{{0, 35}, 3.5f}}) {
    SCOPED_TRACE(c.move.y);
    PlaceRider({0, 0.7f, 5});
    // Dividing by the ten-pixel force cancels the accelerator and the frame time, so the table
    // depends on pixels alone. The absolute size is checked once, after the loop.
    EXPECT_NEAR(glm::length(DriveBy(c.move)) / glm::length(ten), c.timesTen, 1e-4f);
  }
  // 10 px x ACCELERATOR x the frame's time, as a force.
  EXPECT_NEAR(glm::length(ten), 10.0f * GameplayConstant::ACCELERATOR * dt, 1e-3f);
}

TEST_F(Rider, TheHorizontalSpeedIsCappedAtThirtyFiveAfterThePushAndTheVerticalKept) {
  struct Case {
    glm::vec3 velocity;
    float move;   // pixels up the screen: a push along +z
    float speed;  // horizontal speed after the drive step
  };
  const float dt = engine::Time::deltaTime();
  // The reverse of what Push computes: the force per pixel is the accelerator times the frame
  // time, and one physics step of it divided by the mass gives the speed gained.
  const float pushPerPixel =
      GameplayConstant::ACCELERATOR * dt * engine::Time::fixedDeltaTime() / body->getMass();
  // The first case travels at about 42.4 horizontally and must come down to 35, while its fall of
  // -7 stays as it is. The third starts at about 14.1, under the cap, so it keeps the full push.
  // The fourth falls at 40, which must not count towards the cap.
  const Case cases[] = {{{30, -7, 30}, 10, 35},
                        {{0, 12, -50}, 10, 35},
                        {{10, 5, 10}, 10, std::hypot(10.0f, 10.0f + 10 * pushPerPixel)},
                        {{0, -40, 0}, 10, 10 * pushPerPixel},
                        // Just under the cap, a long drag: the push itself must not overshoot.
                        {{0, 0, 34}, 300, 35}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.velocity.z << " " << c.move);
    PlaceRider({0, 0.7f, 5});
    body->SetVelocity(c.velocity);
    DriveBy({0, c.move});
    const glm::vec3 v = body->velocity();
    // The horizontal velocity after the push but before the cap. The drag goes straight up the
    // screen, so only z changes.
    const glm::vec2 pushed(c.velocity.x, c.velocity.z + c.move * pushPerPixel);
    EXPECT_NEAR(std::hypot(v.x, v.z), c.speed, 1e-3f);
    EXPECT_NEAR(v.y, c.velocity.y, 1e-3f);
    // Scaled down along the pushed travel, not turned.
    EXPECT_NEAR(v.x * pushed.y - v.z * pushed.x, 0.0f, 1e-2f);
  }
}

TEST_F(Rider, InTheAirHeSteersButGetsNoDrive) {
  Wheel::Instance->onRoad = false;
  // A small value that must come back unchanged: time in the air does not count towards the next
  // drive step.
  const float before = unicycle->timeCheckMove = 0.01f;
  unicycle->cacheFingerPosAngle = {500, 500};
  // The finger is 100 pixels right of the heading origin, which is a yaw of 90. The comparison
  // with zero is exact because the velocity must not be touched at all.
  EXPECT_EQ(Push([&] { unicycle->OnFingerDragMove(0, {600, 500}, {}); }), glm::vec3(0.0f));
  EXPECT_EQ(unicycle->timeCheckMove, before);
  EXPECT_NEAR(unicycle->transform().eulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(Rider, NothingHappensBeforeTheRunStarted) {
  player->gameState = GameState::Prepare;
  // Once the run has started, this drag would turn him to 90 degrees as well as push him, so both
  // effects are checked.
  EXPECT_EQ(DriveBy({300, 0}), glm::vec3(0.0f));
  EXPECT_NEAR(engine::DeltaAngle(unicycle->transform().eulerAngles().y, 0.0f), 0.0f, 1e-3f);
}

TEST_F(Rider, TheHeadingIsTheDragDirectionRelativeToTheCamera) {
  struct Case {
    glm::vec2 finger;  // from the drag origin, screen y up
    float cameraYaw;
    float yaw;
  };
  // The yaw is the drag's clockwise angle from screen up plus the camera's yaw. For (-100, 100)
  // with the camera at 30 that is -45 + 30 = -15, read as 345. A drag of no length gives the
  // camera's own yaw.
  const Case cases[] = {{{0, 100}, 0, 0},    {{100, 0}, 0, 90},    {{-100, 0}, 0, 270}, {{0, -100}, 0, 180},
                        {{100, 100}, 0, 45}, {{-100, 100}, 30, 345}, {{0, 100}, 30, 30},  {{0, 0}, 60, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.finger.x << "," << c.finger.y << " camera " << c.cameraYaw);
    camera->cameraYAxis->SetEulerAngles({0, c.cameraYaw, 0});
    unicycle->cacheFingerPosAngle = {400, 400};
    unicycle->ProcessAngle(glm::vec2(400, 400) + c.finger);
    EXPECT_NEAR(engine::DeltaAngle(unicycle->transform().eulerAngles().y, c.yaw), 0.0f, 1e-3f);
  }
}

TEST_F(Rider, TwoFingersSteerFromTheLastDragAndShareOneThrottle) {
  unicycle->OnFingerDragBegin(0, {100, 100}, {});
  unicycle->OnFingerDragBegin(1, {500, 500}, {});
  // Measured from the first finger's origin, the same point would give about 51 degrees, so a
  // result of 90 shows which origin is in use.
  unicycle->ProcessAngle({600, 500});  // right of the second origin, far above the first
  EXPECT_NEAR(unicycle->transform().eulerAngles().y, 90.0f, 1e-3f);
  // Both fingers report a move in each of six frames: the throttle counts every event.
  int steps = 0;
  glm::vec2 a{100, 100}, b{500, 500};
  // These are frames in name only: the engine is not stepped, so each event adds the same last
  // frame time to the throttle. Three events make 0.05 s, and 12 events make four steps.
  for (int frame = 0; frame < 6; ++frame) {
    for (int finger = 0; finger < 2; ++finger) {
      glm::vec2& p = finger == 0 ? a : b;
      p.y += 30;
      Wheel::Instance->onRoad = true;
      if (glm::length(Push([&] { unicycle->OnFingerDragMove(finger, p, {}); })) > 0.0f) ++steps;
    }
  }
  // 12 events x 1/60 s = 0.2 s of accumulated time: a step every 0.05 s.
  EXPECT_EQ(steps, 4);
}

TEST_F(Rider, ScriptedDragsRideHimForward) {
  // Starting from Prepare lets the test also show that the scripted touch itself starts the run.
  player->gameState = GameState::Prepare;
  const float z0 = unicycle->transform().position().z;
  auto& script = engine::GetInputSystem().script();
  script.Press({540, 400});
  script.MoveTo({540, 1400}, 120);  // a steady push up the screen for two seconds
  script.Lift();
  // Runs one frame for each scripted entry still waiting, so the drag is played through to the
  // lift.
  StepFrames(static_cast<int>(script.pending()));
  EXPECT_EQ(player->gameState, GameState::Started);
  EXPECT_GT(unicycle->transform().position().z - z0, 5.0f);
  EXPECT_NEAR(unicycle->transform().position().x, 0.0f, 0.5f);
  EXPECT_NEAR(engine::AngleBetween(unicycle->transform().up(), glm::vec3(0, 1, 0)), 0.0f, 1e-3f);
}

// A phone that draws 20 frames a second gets fewer, bigger pushes than one at 60: the same finger
// path still rides him as far, and never past the speed cap.
TEST_F(Rider, TheSameFingerPathRidesAsFarAtEveryFrameRate) {
  constexpr double kSeconds = 10.0;
  // Up the screen from the press, then strokes up and down above it (the heading stays ahead).
  const auto finger = [](double t) {
    // Rises from 400 to 900 in the first half second, then swings between 700 and 1500, one and a
    // half times a second. Even the lowest point stays above the press at 400, so the heading does
    // not flip on the way down.
    const double y = t < 0.5 ? 400.0 + 1000.0 * t : 1100.0 + 400.0 * std::sin(2.0 * M_PI * 1.5 * (t - 0.5));
    return glm::vec2(540.0f, static_cast<float>(y));
  };
  float distance60 = 0.0f;
  // 60 has to come first, because its distance is the reference for the other two rates.
  for (const int fps : {60, 30, 20}) {
    SCOPED_TRACE(fps);
    TearDown();
    SetUp();
    player->gameState = GameState::Prepare;
    auto& script = engine::GetInputSystem().script();
    const int frames = static_cast<int>(kSeconds * fps);
    for (int i = 0; i < frames; ++i) {
      // The path is sampled at i / fps, so each rate sees the same finger at the same moment, with
      // 600 samples at 60 and 200 at 20. The first must be a press and the last a lift to make one
      // complete touch.
      const auto phase = i == 0 ? TouchPhase::Began : i + 1 == frames ? TouchPhase::Ended : TouchPhase::Moved;
      script.Push({{0, phase, finger(static_cast<double>(i) / fps)}});
    }
    const glm::vec3 start = unicycle->transform().position();
    float fastest = 0.0f;
    for (int i = 0; i < frames; ++i) {
      engine().Frame(1.0 / fps);
      const glm::vec3 v = body->velocity();
      fastest = std::max(fastest, std::hypot(v.x, v.z));
    }
    const glm::vec3 end = unicycle->transform().position();
    const float distance = std::hypot(end.x - start.x, end.z - start.z);
    RecordProperty("distance_at_" + std::to_string(fps), std::to_string(distance));
    EXPECT_EQ(player->gameState, GameState::Started);
    EXPECT_LE(fastest, GameplayConstant::MAX_VELOCITY_XZ + 1e-3f);
    if (fps == 60) {
      distance60 = distance;
      // With the cap at 35, this asks for at least 280 of the 350 units that ten seconds at full
      // speed would cover.
      EXPECT_GT(distance, 0.8f * GameplayConstant::MAX_VELOCITY_XZ * kSeconds);
    } else {
      EXPECT_NEAR(distance / distance60, 1.0f, 0.05f) << distance << " against " << distance60 << " at 60";
    }
  }
}

TEST_F(Rider, AnObstacleKnocksHimBackAlongMinusZBySpeed) {
  struct Case {
    float speed;
    float back;
  };
  // The distances fit a third of the speed with a minimum of 2: 30 gives 10, 9 gives 3, and
  // standing still gives 2 instead of 0.
  for (const Case c : {Case{0, 2}, Case{9, 3}, Case{30, 10}}) {
    SCOPED_TRACE(c.speed);
    TearDown();
    SetUp();
    unicycle->transform().SetEulerAngles({0, 70, 0});  // whatever his heading
    body->SetVelocity({0, 0, c.speed});
    const glm::vec3 p = unicycle->transform().position();
    unicycle->HitObstacle();
    EXPECT_TRUE(body->isKinematic());
    // Halfway through the move the body must still be kinematic, with the position already
    // changing. By half a second the move has ended and physics has him back.
    StepSeconds(0.25);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_LT(unicycle->transform().position().z, p.z);
    StepSeconds(0.25);
    const glm::vec3 q = unicycle->transform().position();
    EXPECT_NEAR(q.z, p.z - c.back, 1e-3f);
    EXPECT_NEAR(q.x, p.x, 1e-4f);
    EXPECT_NEAR(q.y, p.y, 1e-4f);
    EXPECT_FALSE(body->isKinematic());
    EXPECT_EQ(player->playerState, PlayerState::Stand);
  }
}

TEST_F(Rider, AHitTakesTheUnicycleFromTheWheelsParents) {
  auto& wheel = Wheel::Instance->sceneObject();
  EXPECT_EQ(wheel.tag(), "Unicycle");
  EXPECT_EQ(Unicycle::FindOn(&wheel), unicycle);
  auto& stray = engine::CreateObject("Stray");
  EXPECT_EQ(Unicycle::FindOn(&stray), nullptr);
  // The repeated lookup is deliberate. Three lookups fail in this test, yet a single log line is
  // expected, so a repeated miss on the same object must stay quiet.
  EXPECT_EQ(Unicycle::FindOn(&stray), nullptr);
  EXPECT_EQ(Unicycle::FindOn(nullptr), nullptr);
  int logged = 0;
  for (const auto& e : engine::Log::Captured()) logged += e.message.find("no Unicycle") != std::string::npos;
  EXPECT_EQ(logged, 1);
}

TEST_F(Rider, TheWheelSoundsLandingsAfterAFlightAndEveryRailingKnock) {
  Wheel& w = *Wheel::Instance;
  auto& roadPiece = *road.surface;
  auto& rail = *road.railLeft;
  // Settling on the road during setup may already have played this clip, so the landing is counted
  // from here.
  const int roadBefore = Plays("hit_road");
  w.timeCount = 1.0f;  // a long flight
  w.OnCollisionEnter(Touching(roadPiece, {0, 0, 7}));
  StepSeconds(0.05);
  w.OnCollisionExit(Touching(roadPiece, {}));
  EXPECT_FALSE(w.onRoad);
  StepSeconds(0.1);
  // The wheel was off the road for just 0.1 s, so this landing restores the contact without a
  // sound. The effect also stays at z = 7, where the long flight ended, and does not move to 8.
  w.OnCollisionEnter(Touching(roadPiece, {0, 0, 8}));
  EXPECT_TRUE(w.onRoad);
  EXPECT_EQ(Plays("hit_road") - roadBefore, 1);
  EXPECT_NEAR(glm::distance(player->effectHit->transform().position(), glm::vec3(0, 0, 7)), 0.0f, 1e-4f);

  // Railing knocks have no flight condition: all three sound, and the effect moves to the last
  // contact, at z = 9 + 2 = 11.
  for (int i = 0; i < 3; ++i) w.OnCollisionEnter(Touching(rail, {-4, 0.5f, 9.0f + i}));
  EXPECT_EQ(Plays("hit_railing"), 3);
  EXPECT_TRUE(w.onRoad);  // other contacts leave the road state alone
  EXPECT_NEAR(glm::distance(player->effectHit->transform().position(), glm::vec3(-4, 0.5f, 11)), 0.0f, 1e-4f);
  // The same object under another tag gives another sound, so the wheel goes by the tag.
  rail.SetTag("obstacle");
  w.OnCollisionEnter(Touching(rail, {}));
  EXPECT_EQ(Plays("hit_obstacle"), 1);
}

TEST_F(Rider, BrakeSmokeWhenTheFingerMovesAgainstHisTravel) {
  struct Case {
    float vz;
    float fingerDy;
    bool smoke;
  };
  // Smoke needs travel and finger movement of opposite sign: 5 with -20, or -5 with 20. At zero
  // speed there is no travel to oppose, so a downward drag gives none.
  for (const Case c : {Case{5, -20, true}, Case{5, 20, false}, Case{-5, 20, true}, Case{-5, -20, false},
                       Case{0, -20, false}}) {
    SCOPED_TRACE(testing::Message() << c.vz << " " << c.fingerDy);
    // Smoke left playing by the previous case would hide a missing start or fail a case that
    // expects none.
    player->psSmoke->Stop(true, true);
    body->SetVelocity({0, 0, c.vz});
    unicycle->cacheFingerPosMove = {500, 500};
    unicycle->CheckBrake({500, 500 + c.fingerDy});
    EXPECT_EQ(player->psSmoke->isPlaying(), c.smoke);
  }
}

TEST_F(Rider, TheDeveloperTeleportNeedsTheDebuggerSwitch) {
  struct Case {
    const char* name;
    int debuggerMode;  // -1: never set
    bool teleports;
  };
  // The unset case runs before any case writes the key, and a missing value must act like 0.
  for (const Case c : {Case{"not set", -1, false}, Case{"off", 0, false}, Case{"on", 1, true}}) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    if (c.debuggerMode >= 0) PrefsUtil::SetInt("debuggerMode", c.debuggerMode);
    HoldRider();
    engine::GetInputSystem().ScriptKeyUp(engine::kKeyAlpha1);
    StepFrames(2);
    const bool there = glm::distance(unicycle->transform().position(), glm::vec3(0, 10, 730)) < 1e-3f;
    EXPECT_EQ(there, c.teleports);
  }
}

TEST_F(Rider, TheArmsSwingWithinFifteenDegrees) {
  float lowest = 0, highest = 0;
  for (int i = 0; i < 300; ++i) {
    StepFrames(1);
    lowest = std::min(lowest, unicycle->armX);
    highest = std::max(highest, unicycle->armX);
    // Angles are compared through DeltaAngle because a local angle of -10 may read back as 350.
    // The right arm takes the negated value, so the arms swing in opposition.
    EXPECT_NEAR(engine::DeltaAngle(unicycle->upperArmLeft->localEulerAngles().x, unicycle->armX), 0.0f,
                1e-2f);
    EXPECT_NEAR(engine::DeltaAngle(unicycle->upperArmRight->localEulerAngles().x, -unicycle->armX), 0.0f,
                1e-2f);
  }
  EXPECT_GE(lowest, -15.0f);
  EXPECT_LE(highest, 15.0f);
  EXPECT_GT(highest - lowest, 3.0f);  // it does swing
}

TEST_F(Rider, TheTyreRollsAtTheSpeedHeTravels) {
  Wheel& w = *Wheel::Instance;
  HoldRider();
  for (const float speed : {0.0f, 6.7f, -3.0f}) {
    SCOPED_TRACE(speed);
    // The body must be dynamic to carry a velocity, and gravity is switched off so that the frame
    // does not add a fall.
    body->SetKinematic(false);
    body->SetUseGravity(false);
    body->SetVelocity({0, 0, speed});
    const float before = w.spinDegrees;
    StepFrames(1);
    const float turned = engine::DeltaAngle(before, w.spinDegrees);
    // Rolling without slip: distance travelled divided by the radius gives radians. At 6.7 for
    // 1/60 s with a radius of 0.5, that is 0.112 / 0.5 = 0.223 radians, or about 12.8 degrees. The
    // dot product makes backward travel turn the tyre the other way.
    const float expected = glm::degrees(glm::dot(body->velocity(), unicycle->transform().forward()) *
                                        engine::Time::deltaTime() / w.radius);
    EXPECT_NEAR(turned, expected, 0.05f);
    // Checks against the speed that was asked for, not the one the body ended with. The tolerance
    // is a tenth of the turn, and the small constant keeps it above zero when he stands still.
    EXPECT_NEAR(turned, glm::degrees(speed / 60.0f / w.radius), std::abs(turned) * 0.1f + 1e-3f);
  }
}

TEST_F(Rider, TheStageNumberPicksTheHat) {
  auto& hats = unicycle->listHats;
  ASSERT_GE(hats.size(), 4u);
  // Three hats make the wrap visible: the hat is the stage number modulo the list size, so stage 3
  // gives 0 and stage 4 gives 1.
  hats.resize(3);
  struct Case {
    int stage;
    int hat;
  };
  for (const Case c : {Case{1, 1}, Case{2, 2}, Case{3, 0}, Case{4, 1}}) {
    SCOPED_TRACE(c.stage);
    PlayerDataManagerReference::GetInstance().data.currentStage = c.stage;
    unicycle->ChangeHat();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(hats[static_cast<std::size_t>(i)]->activeSelf(), i == c.hat);
  }
}

TEST_F(Rider, FeetSitOutsideAndAbovePedalsThatStayLevel) {
  struct Case {
    float yaw;
    float side;
  };
  // The sideways offset lies along world x, so its sign must flip when he faces away. At yaw 180
  // his left is world +x, and -0.2 puts the left foot there. The flip comes between 90 and 91.
  for (const Case c : {Case{0, 0.2f}, Case{90, 0.2f}, Case{91, -0.2f}, Case{180, -0.2f}, Case{270, 0.2f}}) {
    SCOPED_TRACE(c.yaw);
    HoldRider();
    unicycle->transform().SetEulerAngles({0, c.yaw, 0});
    // An uneven crank angle, so that level pedals cannot come from a wheel that happens to be at
    // zero.
    unicycle->wheel->SetLocalRotation(engine::EulerDegrees(137, 0, 0));
    Wheel::Instance->tyre = nullptr;  // hold the spin where we put it
    StepFrames(1);
    const glm::vec3 l = unicycle->pedalLeft->position(), r = unicycle->pedalRight->position();
    EXPECT_NEAR(glm::distance(unicycle->leftLegTarget->position(), l + glm::vec3(-c.side, 0.35f, 0)), 0.0f,
                1e-4f);
    EXPECT_NEAR(glm::distance(unicycle->rightLegTarget->position(), r + glm::vec3(c.side, 0.35f, 0)), 0.0f,
                1e-4f);
    EXPECT_NEAR(engine::AngleBetween(unicycle->pedalCenter->rotation(), unicycle->wheel->rotation()), 0.0f,
                1e-2f);
    // Level: turned -90 about x from the crank's heading, whatever the spin.
    const glm::vec3 e = unicycle->pedalCenter->eulerAngles();
    EXPECT_NEAR(engine::AngleBetween(unicycle->pedalLeft->rotation(), engine::EulerDegrees(-90, e.y, e.z)),
                0.0f, 1e-2f);
  }
}

TEST_F(Rider, TheLegsReachTheFootTargetsWithTheKneesForward) {
  for (float spin : {0.0f, 90.0f, 180.0f, 270.0f}) {
    SCOPED_TRACE(spin);
    HoldRider();
    unicycle->wheel->SetLocalRotation(engine::EulerDegrees(spin, 0, 0));
    Wheel::Instance->tyre = nullptr;
    StepFrames(1);
    for (auto* ik : unicycle->sceneObject().GetComponentsInChildren<LegIK>()) {
      const glm::vec3 foot = ik->end->position(), target = ik->target->position();
      EXPECT_NEAR(glm::distance(foot, target), 0.0f, 2e-3f);
      // The knee stands out in front of the line from hip to foot.
      const glm::vec3 hip = ik->transform().position(), knee = ik->lower->position();
      // The knee's offset from the midpoint between hip and foot is projected on his own forward
      // direction, so a leg that bends backwards gives a negative value and fails.
      const glm::vec3 mid = (hip + foot) * 0.5f;
      EXPECT_GT(glm::dot(knee - mid, unicycle->transform().forward()), 0.05f);
    }
  }
}

TEST_F(Rider, EachPlayThroughIsFollowedByOneIdleTrigger) {
  // A controller without the idle triggers: every trigger the rider sets is logged as a warning,
  // and the state is never left, so a second trigger for the same play-through would show.
  engine::AnimatorController c;
  std::string error;
  ASSERT_TRUE(engine::AnimatorController::FromJson(
      nlohmann::json::parse(R"({"asset": "AnimatorController", "name": "Probe", "parameters": [],
                                "states": [{"name": "Hold"}], "transitions": []})"),
      c, error))
      << error;
  unicycle->animator->SetController(std::make_shared<engine::AnimatorController>(c));
  // Counts over the whole captured log, so the expected numbers add up through the test: 0, then
  // 1, then 2 after the replay.
  auto triggers = [] {
    int n = 0;
    for (const auto& e : engine::Log::Captured())
      n += e.message.find("no parameter 'idle") != std::string::npos;
    return n;
  };
  StepSeconds(0.9);
  EXPECT_EQ(triggers(), 0);
  StepSeconds(0.3);  // past 1.0
  EXPECT_EQ(triggers(), 1);
  StepSeconds(2.0);  // still past 1.0: no more
  EXPECT_EQ(triggers(), 1);
  unicycle->animator->Play("Hold");  // seen below 0.5 again, then past 1.0
  // The 0.4 s must pass in stepped frames: the rider has to see the play-through below 0.5 before
  // the next pass over 1.0 counts as new.
  StepSeconds(0.4);
  EXPECT_EQ(triggers(), 1);
  StepSeconds(0.8);
  EXPECT_EQ(triggers(), 2);
}

TEST_F(Rider, TheReactionsReachTheirStatesAndReturnToTheIdles) {
  Unicycle& u = *unicycle;
  struct Case {
    std::function<void()> anim;
    const char* state;
  };
  // The lambdas hold a reference to this rider, so the loop must not rebuild the stage between
  // cases as other tests do.
  const Case cases[] = {{[&u] { u.AnimGetCoin(); }, "GetCoin"},
                        {[&u] { u.AnimGetRevive(); }, "GetRevive"},
                        {[&u] { u.AnimWin(); }, "Win"},
                        {[&u] { u.AnimIdle2(); }, "Idle2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    c.anim();
    StepFrames(2);
    EXPECT_EQ(unicycle->animator->GetCurrentAnimatorStateInfo(0).name, c.state);
    StepSeconds(1.2);
    const std::string now = unicycle->animator->GetCurrentAnimatorStateInfo(0).name;
    // A reaction may still be running after 1.2 s, so its own state is accepted beside the two
    // idles.
    EXPECT_TRUE(now == "Idle1" || now == "Idle2" || now == c.state) << now;
  }
  // Setting a trigger that the controller lacks logs a warning, so a count of zero shows that the
  // real controller knows each trigger used here.
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 0);
}

}  // namespace
