// Canvas scaling and rectangle layout: where widgets land in canvas units and in screen pixels.
#include <cmath>

#include "engine/ui/safe_area.h"
#include "ui_test_support.h"

namespace {

using engine::CanvasScaler;
using engine::RectTransform;
using engine::Screen;
using namespace ui_testing;

// A screen in pixels, the match weight and the factor the scaler should give: 0 scales by width
// alone, 1 by height alone, and a value between blends the two.
struct ScaleCase {
  int width, height;
  float match;
  float expected;
};

class CanvasScalerTable : public ::testing::TestWithParam<ScaleCase> {};

// The factor is the screen's side over the reference's side. At 540 x 960 the width gives 540 /
// 1080 = 0.5, and at 1080 x 2400 the height gives 2400 / 1920 = 1.25. The expected values are
// rounded to five decimals, hence the tolerance.
TEST_P(CanvasScalerTable, ScalesAgainstTheReferenceResolution) {
  const ScaleCase c = GetParam();
  CanvasScaler scaler;  // reference 1080 x 1920
  scaler.matchWidthOrHeight = c.match;
  EXPECT_NEAR(scaler.ScaleFactorFor({c.width, c.height}), c.expected, 1e-4f);
}

// Matching one side ignores the other, so the same screen gives two answers: 1920 x 1080 is 1920 /
// 1080 = 1.77778 by width and 1080 / 1920 = 0.5625 by height. The halfway case tells the log blend
// from a plain average, which would give 1.5 instead of 1.41421.
INSTANTIATE_TEST_SUITE_P(Resolutions, CanvasScalerTable,
                         ::testing::Values(ScaleCase{1080, 1920, 0.0f, 1.0f},  // the reference itself
                                           ScaleCase{1080, 1920, 1.0f, 1.0f},
                                           ScaleCase{540, 960, 0.0f, 0.5f},  // half size either way
                                           ScaleCase{540, 960, 1.0f, 0.5f},
                                           ScaleCase{1080, 2400, 0.0f, 1.0f},  // tall phone, match width
                                           ScaleCase{1080, 2400, 1.0f, 1.25f},
                                           ScaleCase{1440, 1920, 0.0f, 1.33333f},  // tablet
                                           ScaleCase{1440, 1920, 1.0f, 1.0f},
                                           // halfway blends in log space: sqrt(2 * 1)
                                           ScaleCase{2160, 1920, 0.5f, 1.41421f},
                                           ScaleCase{1920, 1080, 0.0f, 1.77778f},  // landscape
                                           ScaleCase{1920, 1080, 1.0f, 0.5625f}));

// The odd screen size shows that the resolution plays no part in this mode: by width against the
// reference it would give about 0.31, not 2.
TEST(CanvasScaler, ConstantPixelSizeUsesItsFactor) {
  CanvasScaler scaler;
  scaler.uiScaleMode = engine::CanvasScaleMode::ConstantPixelSize;
  scaler.scaleFactor = 2.0f;
  EXPECT_FLOAT_EQ(scaler.ScaleFactorFor({333, 777}), 2.0f);
  scaler.scaleFactor = 0.0f;  // nonsense from content falls back to 1
  EXPECT_FLOAT_EQ(scaler.ScaleFactorFor({333, 777}), 1.0f);
}

class RectLayout : public testing_support::TestWorld {};

// The canvas matches width by default, so 540 / 1080 gives 0.5, and 540 x 960 pixels divided by
// that is 1080 x 1920 units.
TEST_F(RectLayout, RootCanvasCoversTheScreenInCanvasUnits) {
  Screen::SetSize(540, 960);
  auto& canvas = MakeCanvas();
  EXPECT_FLOAT_EQ(canvas.scaleFactor(), 0.5f);
  auto* rt = canvas.GetComponent<RectTransform>();
  EXPECT_EQ(rt->rect().size, glm::vec2(1080, 1920));
  // The rectangle is measured from its own pivot in the middle, so its minimum is minus half its
  // size. The screen rectangle below starts at the lower-left corner and counts pixels.
  EXPECT_EQ(rt->rect().min, glm::vec2(-540, -960));
  const auto screen = rt->screenRect();
  EXPECT_EQ(screen.min, glm::vec2(0, 0));
  EXPECT_EQ(screen.size, glm::vec2(540, 960));
}

TEST_F(RectLayout, AnchorsPivotAndSizeDeltaPlaceTheRectangle) {
  // At the reference size the scale is 1, so the canvas units and screen pixels in the table are
  // the same numbers.
  Screen::SetSize(1080, 1920);
  auto& canvas = MakeCanvas();
  auto& parent = canvas.sceneObject();

  struct Case {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
    glm::vec2 screenMin, screenSize;
  };
  // The size is the span between the anchors plus the size delta. With a margin, 1080 - 100 = 980
  // wide leaves 50 on both sides. The pivot is the point that gets placed: the top bar hangs from
  // y = 1920, so it starts at 1920 - 150 = 1770, and the right-hand box starts at 1080 - 10 - 100
  // = 970.
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {440, 910}, {200, 100}},
      {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0}, {1080, 1920}},
      {"stretched with margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -200}, {50, 100}, {980, 1720}},
      {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 150}, {0, 1770}, {1080, 150}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {20, 30}, {100, 50}, {20, 30}, {100, 50}},
      {"right edge, pivot right",
       {1, 0.5f},
       {1, 0.5f},
       {1, 0.5f},
       {-10, 0},
       {100, 100},
       {970, 910},
       {100, 100}},
  };
  // The rectangles of earlier cases stay under the same canvas, as siblings do not shift one
  // another.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& r = parent.CreateChild(c.name).AddComponent<RectTransform>();
    r.Set(c.anchorMin, c.anchorMax, c.pivot, c.anchored, c.sizeDelta);
    const auto s = r.screenRect();
    EXPECT_NEAR(s.min.x, c.screenMin.x, 1e-3f);
    EXPECT_NEAR(s.min.y, c.screenMin.y, 1e-3f);
    EXPECT_NEAR(s.size.x, c.screenSize.x, 1e-3f);
    EXPECT_NEAR(s.size.y, c.screenSize.y, 1e-3f);
  }
}

TEST_F(RectLayout, AnchoredPositionAndLocalPositionStayInStep) {
  Screen::SetSize(1080, 1920);
  auto& canvas = MakeCanvas();
  auto& r = canvas.sceneObject().CreateChild("Corner").AddComponent<RectTransform>();
  r.Set({0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 100});
  // Anchored at the canvas's lower-left corner, which sits at (-540, -960) from its centre.
  EXPECT_EQ(glm::vec2(r.transform().localPosition()), glm::vec2(-530, -940));

  // An animation moves the transform: the anchored position follows.
  r.transform().SetLocalPosition({-500, -900, 0});
  // Worked back from the corner at (-540, -960): -500 + 540 = 40 and -900 + 960 = 60.
  EXPECT_EQ(r.anchoredPosition(), glm::vec2(40, 60));

  // A taller screen moves the corner; the element keeps its offset from its anchor.
  Screen::SetSize(1080, 2400);
  // No frame is stepped here, so the layout pass is called by hand. The width is unchanged, so the
  // scale stays 1, but the corner is now at y = -1200, and -1200 + 60 gives the local -1140.
  canvas.UpdateLayout();
  EXPECT_EQ(r.anchoredPosition(), glm::vec2(40, 60));
  EXPECT_EQ(glm::vec2(r.transform().localPosition()), glm::vec2(-500, -1140));
  EXPECT_NEAR(r.screenRect().min.x, 40.0f, 1e-3f);
  EXPECT_NEAR(r.screenRect().min.y, 60.0f, 1e-3f);
}

TEST_F(RectLayout, NestedScaleAndRotationReachTheScreenRectangle) {
  Screen::SetSize(1080, 1920);
  auto& canvas = MakeCanvas();
  auto& panel = MakeRect(canvas.sceneObject(), "Panel", {0, 0}, {400, 400});
  panel.transform().SetLocalScale({0.5f, 0.5f, 1});
  auto& child = MakeRect(panel.sceneObject(), "Child", {100, 0}, {100, 100});
  // The panel's centre is at (540, 960) on screen. Its scale of 0.5 halves both the child's
  // offset, 100 to 50, and its size, 100 to 50.
  auto s = child.screenRect();
  EXPECT_NEAR(s.center().x, 540 + 50, 1e-3f);
  EXPECT_NEAR(s.size.x, 50, 1e-3f);

  // A quarter turn about z carries the child's offset from +x to +y, so it ends 50 above the
  // panel's centre.
  panel.transform().SetLocalEulerAngles({0, 0, 90});
  s = child.screenRect();
  EXPECT_NEAR(s.center().x, 540, 1e-3f);
  EXPECT_NEAR(s.center().y, 960 + 50, 1e-3f);
}

TEST_F(RectLayout, StretchFillsTheParent) {
  Screen::SetSize(1080, 1920);
  auto& canvas = MakeCanvas();
  // Starts with an offset, a small size and a scale, so that a value left behind by Stretch would
  // show.
  auto& r = MakeRect(canvas.sceneObject(), "Slot", {30, 40}, {10, 10});
  r.transform().SetLocalScale({2, 2, 2});
  r.Stretch();
  EXPECT_EQ(r.rect().size, glm::vec2(1080, 1920));
  EXPECT_EQ(r.anchoredPosition(), glm::vec2(0, 0));
  EXPECT_EQ(r.transform().localScale(), glm::vec3(1));
}

// Without a canvas above it the rectangle reports null, and its screen matrix is the identity.
TEST_F(RectLayout, OutsideACanvasThereIsNoScreenPlacement) {
  auto& o = engine::CreateObject("Loose");
  auto& r = o.AddComponent<RectTransform>();
  EXPECT_EQ(r.canvas(), nullptr);
  EXPECT_EQ(r.localToScreenMatrix(), glm::mat4(1.0f));
}

}  // namespace

namespace {

class Reparenting : public testing_support::TestWorld {};

// The item is at -300 + 50 = -250 from the canvas centre. Under a parent at 300, the same place is
// -250 - 300 = -550.
TEST_F(Reparenting, KeepingThePlaceMeasuresFromTheNewParent) {
  engine::Screen::SetSize(1080, 1920);
  auto& canvas = ui_testing::MakeCanvas();
  auto& left = ui_testing::MakeRect(canvas.sceneObject(), "Left", {-300, 0}, {200, 200});
  auto& item = ui_testing::MakeRect(left.sceneObject(), "Item", {50, 0}, {20, 20});
  const glm::vec2 before = item.screenRect().center();
  auto& right = ui_testing::MakeRect(canvas.sceneObject(), "Right", {300, 0}, {200, 200});
  item.sceneObject().SetParent(&right.sceneObject(), true);
  EXPECT_EQ(item.screenRect().center(), before);
  EXPECT_EQ(item.anchoredPosition(), glm::vec2(-550, 0));
}

}  // namespace

namespace {

// A bar at the top of the canvas moves below a notch, whatever the canvas's scale, and back when
// the inset goes (the page turned, a browser bar hid).
TEST_F(RectLayout, ATopBarKeepsClearOfTheNotch) {
  struct Case {
    int width, height;
    float inset;  // screen pixels
  };
  // The inset is in pixels while the bar is placed in canvas units, so it has to be divided by the
  // scale: at 540 wide the scale is 0.5, and 48 pixels are 96 units. An inset of 0 must move
  // nothing.
  for (const Case c : {Case{1170, 2532, 141}, Case{540, 960, 48}, Case{780, 1688, 0}}) {
    SCOPED_TRACE(c.height);
    // The fixture is set up once per test, so each case swaps in a fresh world. Tearing down first
    // keeps the calls paired with the ones the test framework makes around the body.
    TearDown();
    SetUp();
    Screen::SetSize(c.width, c.height);
    auto& canvas = MakeCanvas();
    auto& bar = canvas.sceneObject().CreateChild("TopBar");
    auto& rt = bar.AddComponent<RectTransform>();
    // Anchor and pivot are both at the top, so the bar's upper edge rests 10 units below the top
    // of the canvas.
    rt.Set({0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}, {0, -10}, {1000, 240});
    bar.AddComponent<engine::SafeAreaTop>();
    StepFrames(1);
    // The resting edge, read before this case sets an inset, is what both later positions are
    // compared with.
    const float top = rt.screenRect().min.y + rt.screenRect().size.y;
    Screen::SetSafeInsets(c.inset, 0);
    StepFrames(1);
    EXPECT_NEAR(rt.screenRect().min.y + rt.screenRect().size.y, top - c.inset, 0.5f);
    Screen::SetSafeInsets(0, 0);
    StepFrames(1);
    EXPECT_NEAR(rt.screenRect().min.y + rt.screenRect().size.y, top, 0.5f);
    // Compared exactly, so an offset that drifted as the inset came and went would fail here.
    EXPECT_EQ(rt.anchoredPosition(), glm::vec2(0, -10)) << "back where the template placed it";
  }
}

}  // namespace
