// A world shift does not show: the stage drawn after it (with its shadows, height fog, sky and
// sparks in the air) is the picture drawn before it. Set SKYWHEEL_SAVE_PICTURES=DIR to keep both.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "support/gl_world.h"
#include "support/stage_world.h"

namespace {

class WorldShiftPicture : public stage_testing::StageWorldOf<render_testing::GlWorld> {};

TEST_F(WorldShiftPicture, TheStageLooksTheSameAfterTheWorldMoved) {
  CreateStage();
  player->gameState = GameState::Started;
  StepFrames(50);
  // Sparks ahead of the rider, still flying when time stops.
  player->ShowEffectHitObstacle(unicycle->transform().position() + glm::vec3(0.5f, 0.6f, 2.0f));
  StepFrames(6);
  // Time stands still, so only the shift can change the picture.
  engine().time().timeScale = 0.0f;
  DrawFrame("world-shift-before");
  const std::vector<std::uint8_t> before = pixels_;
  DrawFrame();
  ASSERT_EQ(pixels_, before) << "a frame without the shift draws the same picture";

  // Neither a whole number of shadow-map texels nor of anything else.
  engine().ShiftWorld({-3.37f, 41.3f, 1234.567f});
  DrawFrame("world-shift-after");
  ASSERT_EQ(pixels_.size(), before.size());
  int differing = 0;
  for (std::size_t i = 0; i < before.size(); i += 4) {
    int d = 0;
    for (std::size_t c = 0; c < 3; ++c) d = std::max(d, std::abs(pixels_[i + c] - before[i + c]));
    differing += d > 2 ? 1 : 0;
  }
  // Floats 1,200 out round differently from floats near the origin: here and there a pixel on an
  // edge falls to the other side (25 of 57,600 here), nothing more.
  EXPECT_LT(differing, kWidth * kHeight / 1000);
}

}  // namespace
