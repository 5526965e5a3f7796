// The house advertisement drawn over the game: it covers the picture, shows its coloured card,
// and its close button appears after 2 s. Set SKYWHEEL_SAVE_PICTURES=DIR to look at it.
#include "sdk/house_ad_panel.h"

#include <algorithm>
#include <glm/glm.hpp>
#include <utility>

#include "support/gl_world.h"

namespace {

class HouseAdPanelPicture : public render_testing::GlWorld {
 protected:
  // Distance between two colours, per channel at most 1.
  static float Off(const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b); }
};

TEST_F(HouseAdPanelPicture, CoversTheGameWithItsCardAndShowsCloseAfterTwoSeconds) {
  auto& camera = AddCamera({0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 0.0f});
  camera.clearFlags = engine::CameraClearFlags::SolidColor;
  camera.backgroundColor = {0.6f, 0.85f, 1.0f, 1.0f};
  DrawFrame("house-ad-before");
  const glm::vec3 corner = Mean(2, 2, 12, 12);
  EXPECT_LT(Off(corner, {0.6f, 0.85f, 1.0f}), 0.05f);

  sdk::HouseAdOptions options;
  options.closesItself = false;
  auto& panel = sdk::HouseAdPanel::Open(options);
  DrawFrame("house-ad-open");
  EXPECT_LT(Mean(2, 2, 12, 12).b, 0.25f) << "the backdrop dims the whole game";
  // The card's band below the texts, in the middle of the picture, in the first card colour.
  const glm::vec3 card = Mean(kWidth / 2 - 40, kHeight / 2 + 45, kWidth / 2 + 40, kHeight / 2 + 60);
  const glm::vec3 cardFlipped = Mean(kWidth / 2 - 40, kHeight / 2 - 60, kWidth / 2 + 40, kHeight / 2 - 45);
  EXPECT_LT(std::min(Off(card, {0.93f, 0.42f, 0.25f}), Off(cardFlipped, {0.93f, 0.42f, 0.25f})), 0.08f);

  // The close button's corner (top right, whichever way the rows run): plain backdrop first, a
  // button with its mark after 2 s.
  auto corners = [&] {
    return std::pair{Mean(kWidth - 28, 2, kWidth - 2, 28),
                     Mean(kWidth - 28, kHeight - 28, kWidth - 2, kHeight - 2)};
  };
  const auto before = corners();
  StepSeconds(1.9);
  EXPECT_FALSE(panel.closeButtonShown());
  StepSeconds(0.2);
  EXPECT_TRUE(panel.closeButtonShown());
  DrawFrame("house-ad-close");
  const auto after = corners();
  EXPECT_GT(std::max(Off(after.first, before.first), Off(after.second, before.second)), 0.05f)
      << "the close button shows";
  EXPECT_LT(std::min(Off(after.first, before.first), Off(after.second, before.second)), 0.01f)
      << "the bottom corner stays as it was";

  bool watched = true;
  panel.closed().Subscribe([&](bool toEnd) { watched = toEnd; });
  panel.closeButton()->Click();
  EXPECT_FALSE(watched) << "closed before its display time";
  StepFrames(1);  // it goes at the end of the frame
  DrawFrame("house-ad-closed");
  EXPECT_LT(Off(Mean(2, 2, 12, 12), {0.6f, 0.85f, 1.0f}), 0.05f) << "the game is back";
}

}  // namespace
