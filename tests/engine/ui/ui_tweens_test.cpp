// Interface tweens move colours and anchored positions over game time and stop with their widget.
#include "engine/ui/ui_tweens.h"
#include "ui_test_support.h"

namespace {

using namespace ui_testing;

// Starts tweens on widgets, steps game time past their length and compares the end values exactly.
// The tweens advance only while the world is stepped, so each check follows a StepSeconds or
// StepFrames call.
class UiTweenTest : public testing_support::TestWorld {};

TEST_F(UiTweenTest, ColourAndFadeReachTheirTargets) {
  auto& canvas = MakeCanvas();
  auto& veil = MakeWidget<engine::Image>(canvas.sceneObject(), "Veil", {0, 0}, {100, 100});
  veil.color = {0, 0, 0, 1};
  engine::UiTweens::Color(veil, {0, 0, 0, 0}, 0.3f)->SetEase(engine::Ease::Linear);
  StepSeconds(0.15);
  // Halfway through a linear fade alpha is near 0.5; the wide bounds allow for whole-frame steps.
  EXPECT_GT(veil.color.a, 0.2f);
  EXPECT_LT(veil.color.a, 0.8f);
  StepSeconds(0.3);
  EXPECT_EQ(veil.color, glm::vec4(0, 0, 0, 0));

  auto& label = MakeWidget<engine::TextLabel>(canvas.sceneObject(), "Label", {0, 0}, {100, 100});
  label.color = {1, 0, 0, 1};
  engine::UiTweens::Fade(label, 0.5f, 0.2f);
  StepSeconds(0.3);
  // Fade moves alpha alone and leaves the red as it was.
  EXPECT_EQ(label.color, glm::vec4(1, 0, 0, 0.5f));
}

TEST_F(UiTweenTest, AnchoredPositionMovesTheTransformToo) {
  auto& canvas = MakeCanvas();
  auto& marker = MakeRect(canvas.sceneObject(), "Marker", {-200, 0}, {20, 20});
  engine::UiTweens::AnchorPos(marker, {200, 50}, 0.5f);
  StepSeconds(0.6);
  EXPECT_EQ(marker.anchoredPosition(), glm::vec2(200, 50));
  // Anchors and pivot are all centred, so the local position equals the anchored one.
  EXPECT_EQ(glm::vec2(marker.transform().localPosition()), glm::vec2(200, 50));
  engine::UiTweens::AnchorPosX(marker, 0, 0.2f);
  StepSeconds(0.3);
  EXPECT_EQ(marker.anchoredPosition(), glm::vec2(0, 50));
}

TEST_F(UiTweenTest, TweenOfADestroyedWidgetJustStops) {
  auto& canvas = MakeCanvas();
  auto& image = MakeWidget<engine::Image>(canvas.sceneObject(), "Image", {0, 0}, {100, 100});
  auto tween = engine::UiTweens::Color(image, {1, 0, 0, 1}, 1.0f);
  StepFrames(2);
  engine::Destroy(&image.sceneObject());
  // Stepping beyond the full second gives the tween every chance to touch the destroyed image.
  StepSeconds(1.2);
  EXPECT_FALSE(tween->active());
}

}  // namespace
