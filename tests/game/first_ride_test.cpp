// A first test to read: how a test makes a world, puts the rider on a road and plays a few frames
// with one finger, as a player would. Most game tests grow from these few lines.
#include <gtest/gtest.h>

#include "engine/core/screen.h"
#include "engine/input/input_system.h"
#include "support/stage_world.h"

namespace {

// StageWorld is a fresh engine per test: headless, a fixed 1/60 s frame, preferences in memory,
// audio recorded instead of played, touches scripted. Its SetUp registers every component type
// the game knows and builds the input and interface objects a stage expects.
using FirstRide = stage_testing::StageWorld;

TEST_F(FirstRide, OneFingerDragsTheRiderDownTheRoad) {
  // The phone the finger is on: the drive and steering read drags in pixels.
  engine::Screen::SetSize(1080, 1920);

  // The stage as the game builds it (rider, camera, road controller), but on a plain straight
  // road of the test's own along +z, the rider standing at z = 5.
  CreateStage();
  StepFrames(30);  // half a second: he settles on the road
  player->gameState = GameState::Started;
  const glm::vec3 start = unicycle->transform().position();

  // A finger pressed low on the screen and dragged up over a second: "ride forwards". Screen
  // positions are pixels from the bottom-left corner, so up is +y.
  auto& finger = engine::GetInputSystem().script();
  finger.Press({540, 500});
  finger.MoveTo({540, 1100}, 60);
  StepFrames(60);

  // He rolled forwards along the road, stayed on its deck and still stands upright.
  const glm::vec3 now = unicycle->transform().position();
  EXPECT_GT(now.z, start.z + 2.0f);
  EXPECT_NEAR(now.x, 0.0f, 0.5f);
  EXPECT_NEAR(now.y, start.y, 0.2f);
  EXPECT_GT(unicycle->transform().up().y, 0.99f);
}

}  // namespace
