// What a canvas hands the renderer: batches in hierarchy order, merged where the look is shared.
#include <algorithm>

#include "engine/render/overlay.h"
#include "ui_test_support.h"

namespace {

using engine::Image;
using namespace ui_testing;

class CanvasBatches : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    // This is the scaler's reference size, so one canvas unit is one pixel and the sizes in these
    // tests can be read as pixels.
    engine::Screen::SetSize(1080, 1920);
  }
};

TEST_F(CanvasBatches, ImagesDrawInHierarchyOrderAndMergeWhenAlike) {
  auto& canvas = MakeCanvas();
  auto& a = MakeWidget<Image>(canvas.sceneObject(), "A", {0, 0}, {100, 100});
  a.color = {1, 0, 0, 1};
  auto& b = MakeWidget<Image>(canvas.sceneObject(), "B", {200, 0}, {100, 100});
  b.color = {0, 1, 0, 1};
  auto batches = canvas.BuildBatches(1080, 1920);
  ASSERT_EQ(batches.size(), 1u) << "two flat images are one draw call";
  // Each image is a quad of four vertices, so B's begin at index 4.
  ASSERT_EQ(batches[0].vertices.size(), 8u);
  EXPECT_EQ(batches[0].vertices[0].color, a.color);
  EXPECT_EQ(batches[0].vertices[4].color, b.color);
  // Indices count from the start of the merged batch: the second quad uses 4 to 7, not 0 to 3.
  EXPECT_EQ(batches[0].indices.back(), 7u);

  // With a sprite B no longer shares A's look, and one batch carries one texture, so the two must
  // split.
  b.sprite = std::make_shared<engine::Texture>(4, 4);
  batches = canvas.BuildBatches(1080, 1920);
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(batches[1].texture, b.sprite);
}

TEST_F(CanvasBatches, QuadsLandOnTheirScreenRectangle) {
  auto& canvas = MakeCanvas();
  auto& image = MakeWidget<Image>(canvas.sceneObject(), "Image", {0, 0}, {200, 100});
  // The renderer asks for a half-size target: everything scales with it.
  const auto batches = canvas.BuildBatches(540, 960);
  ASSERT_EQ(batches.size(), 1u);
  // The limits start inside out, so the first vertex replaces both.
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (const auto& v : batches[0].vertices) {
    lo = glm::min(lo, glm::vec2(v.position));
    hi = glm::max(hi, glm::vec2(v.position));
  }
  // At half scale the 200x100 image measures 100x50 around the target's centre (270, 480), so x
  // runs from 220 to 320 and y from 455 to 505.
  EXPECT_EQ(lo, glm::vec2(220, 455));
  EXPECT_EQ(hi, glm::vec2(320, 505));
  EXPECT_EQ(image.GetComponent<engine::RectTransform>()->screenRect().size, glm::vec2(200, 100))
      << "outside the render pass the screen size counts again";
}

TEST_F(CanvasBatches, HiddenTransparentAndNestedDisabledContentIsSkipped) {
  auto& canvas = MakeCanvas();
  MakeWidget<Image>(canvas.sceneObject(), "Clear", {0, 0}, {10, 10}).color = {1, 1, 1, 0};
  MakeWidget<Image>(canvas.sceneObject(), "Inactive", {0, 0}, {10, 10}).sceneObject().SetActive(false);
  auto& panel = MakeRect(canvas.sceneObject(), "Panel", {0, 0}, {300, 300});
  auto& nested = panel.sceneObject().AddComponent<engine::Canvas>();
  MakeWidget<Image>(panel.sceneObject(), "InPanel", {0, 0}, {10, 10});
  // Clear has zero alpha and Inactive is switched off, so the single batch is InPanel's, collected
  // by the root canvas.
  EXPECT_EQ(canvas.BuildBatches(1080, 1920).size(), 1u);
  EXPECT_FALSE(nested.isRootCanvas());
  EXPECT_TRUE(nested.BuildBatches(1080, 1920).empty()) << "a nested canvas draws through its root";
  nested.SetEnabled(false);
  // Switching off the nested canvas hides everything below it from the root as well.
  EXPECT_TRUE(canvas.BuildBatches(1080, 1920).empty());
}

TEST_F(CanvasBatches, EnabledCanvasesAreOverlaySourcesInSortingOrder) {
  auto& back = MakeCanvas("Back");
  auto& front = MakeCanvas("Front");
  back.sortingOrder = 3;
  front.sortingOrder = 7;
  auto sources = engine::OverlaySources();
  // Gives the source's index in the list, or the list's size when it is not there.
  auto pos = [&](engine::OverlaySource* s) {
    return std::find(sources.begin(), sources.end(), s) - sources.begin();
  };
  // Both must be found before their order means anything: if Front were missing, its position
  // would be the size and the order check would still pass.
  ASSERT_LT(pos(&back), static_cast<long>(sources.size()));
  ASSERT_LT(pos(&front), static_cast<long>(sources.size()));
  EXPECT_LT(pos(&back), pos(&front));
  EXPECT_EQ(back.overlayCamera(), nullptr);

  back.SetEnabled(false);
  // The list is asked for again, since the one above was taken while Back was enabled.
  sources = engine::OverlaySources();
  EXPECT_EQ(std::find(sources.begin(), sources.end(), &back), sources.end());
}

TEST_F(CanvasBatches, CameraCanvasNamesItsCamera) {
  auto& camObject = engine::CreateObject("Camera");
  auto& camera = camObject.AddComponent<engine::Camera>();
  auto& canvas = MakeCanvas();
  canvas.SetRenderCamera(&camera);
  EXPECT_EQ(canvas.overlayCamera(), &camera);
  // The camera is destroyed at once, so the canvas must notice that it is gone and not hand the
  // renderer a stale pointer.
  engine::DestroyImmediate(&camObject);
  EXPECT_EQ(canvas.overlayCamera(), nullptr) << "a destroyed camera is simply gone";
}

}  // namespace
