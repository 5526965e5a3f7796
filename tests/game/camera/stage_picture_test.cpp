// The rider on the road as the follow camera shows him (drawn with GL offscreen). Set
// SKYWHEEL_SAVE_PICTURES=DIR to keep the frame.
#include <gtest/gtest.h>

#include "support/gl_world.h"
#include "support/stage_world.h"

namespace {

class StagePicture : public stage_testing::StageWorldOf<render_testing::GlWorld> {
 protected:
  // Share of the pixels in a box (x0, y0 inclusive) within `tolerance` of a colour, per channel.
  float Share(int x0, int y0, int x1, int y1, glm::vec3 colour, float tolerance) const {
    int near = 0, all = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const glm::vec3 d = glm::abs(Pixel(x, y) - colour);
        near += (d.r < tolerance && d.g < tolerance && d.b < tolerance) ? 1 : 0;
        ++all;
      }
    }
    return all ? static_cast<float>(near) / static_cast<float>(all) : 0.0f;
  }
};

TEST_F(StagePicture, TheFollowCameraShowsTheRiderOnTheRoadAhead) {
  CreateStage();
  // A little ride so the camera has settled behind him and the wheel has turned.
  player->gameState = GameState::Started;
  StepFrames(60);
  DrawFrame("stage-follow-camera");
  ASSERT_EQ(width_, kWidth);
  // Rows count from the bottom. The sky at the top is bluer than it is red.
  const glm::vec3 sky = Mean(0, kHeight - 20, kWidth, kHeight);
  EXPECT_GT(sky.b, sky.r + 0.1f);
  // His shirt, in the lower third and in the middle: the camera sits right behind him.
  int shirt = 0;
  float sumX = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const glm::vec3 p = Pixel(x, y);
      if (p.b > p.r + 0.4f && p.g > p.r + 0.15f && p.b > 0.7f && p.g < 0.75f) {
        EXPECT_LT(y, kHeight / 3) << x;
        ++shirt;
        sumX += static_cast<float>(x);
      }
    }
  }
  EXPECT_GT(shirt, 40);
  EXPECT_NEAR(sumX / static_cast<float>(std::max(shirt, 1)), kWidth / 2.0f, 12.0f);
  // The road runs on ahead of him up the middle of the picture, the rails beside it.
  const glm::vec3 road = Mean(kWidth / 2 - 15, kHeight / 2 - 30, kWidth / 2 + 15, kHeight / 2 + 30);
  const glm::vec3 roadColour = engine::Resources::LoadMaterial("Materials/Course/Road")->color();
  EXPECT_GT(road.r, roadColour.r * 0.7f);
  EXPECT_LT(glm::length(glm::normalize(road) - glm::normalize(glm::vec3(roadColour))), 0.15f);
}

}  // namespace
