// The limited canvas: container, veils and slots for a range of screen shapes.
#include "brim/core/ui/limited_canvas.h"

#include <unistd.h>

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "support/toolkit_world.h"

namespace {

using Brim::Core::UI::LimitedCanvas;
using engine::RectTransform;

class LimitedCanvasTest : public brim_testing::ToolkitWorld {
 protected:
  // A canvas of exactly `w` x `h` units (pixel for pixel) with a limited canvas on it.
  LimitedCanvas& Make(int w, int h, float ratio) {
    // The screen size is set before the canvas is made, and the constant pixel mode makes one unit
    // equal one pixel, so the expected numbers can be given in pixels. Limit is called directly so
    // that the layout uses the given ratio without waiting for a frame.
    engine::Screen::SetSize(w, h);
    auto& o = engine::CreateObject("Canvas");
    o.AddComponent<RectTransform>();
    o.AddComponent<engine::Canvas>();
    auto& scaler = o.AddComponent<engine::CanvasScaler>();
    scaler.uiScaleMode = engine::CanvasScaleMode::ConstantPixelSize;
    auto& limited = o.AddComponent<LimitedCanvas>();
    limited.SetMaxAspectRatio(ratio);
    limited.Limit();
    return limited;
  }
};

// One screen shape with its expected layout. The ratio limits the long side against the short one,
// whichever way the screen is turned.
struct LimitCase {
  const char* name;
  int width, height;
  float ratio;
  glm::vec2 container;
  float veilV, veilH;  // extent of each vertical (top/bottom) and horizontal (left/right) veil
};

class LimitTable : public LimitedCanvasTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(LimitTable, ContainerAndVeilsShareTheScreen) {
  const LimitCase c = GetParam();
  auto& limited = Make(c.width, c.height, c.ratio);
  EXPECT_NEAR(limited.containerRect->rect().width(), c.container.x, 1e-2f);
  EXPECT_NEAR(limited.containerRect->rect().height(), c.container.y, 1e-2f);
  // Centred.
  EXPECT_NEAR(limited.containerRect->screenRect().center().x, c.width * 0.5f, 1e-2f);
  EXPECT_NEAR(limited.containerRect->screenRect().center().y, c.height * 0.5f, 1e-2f);
  // A veil spans the full screen in its other direction even when its own extent is zero.
  for (auto& v : limited.veilVRects) {
    EXPECT_NEAR(v->rect().height(), c.veilV, 1e-2f);
    EXPECT_NEAR(v->rect().width(), static_cast<float>(c.width), 1e-2f);
  }
  for (auto& v : limited.veilHRects) {
    EXPECT_NEAR(v->rect().width(), c.veilH, 1e-2f);
    EXPECT_NEAR(v->rect().height(), static_cast<float>(c.height), 1e-2f);
  }
}

// At 1080 x 2400 and 37/18 the container may be 1080 * 37 / 18 = 2220 high, which leaves 180, or
// 90 for each veil. The strip may be 600 * 3 = 1800 wide and leaves 300 on each side. The other
// two shapes are within their limits and have no veils. The last argument names each case in the
// test output.
INSTANTIATE_TEST_SUITE_P(
    Screens, LimitTable,
    ::testing::Values(LimitCase{"TallPhoneWithinThree", 1080, 2400, 3.0f, {1080, 2400}, 0, 0},
                      LimitCase{"TallPhoneAtDefault", 1080, 2400, 37.0f / 18.0f, {1080, 2220}, 90, 0},
                      LimitCase{"WideStrip", 2400, 600, 3.0f, {1800, 600}, 0, 300},
                      LimitCase{"Square", 1000, 1000, 37.0f / 18.0f, {1000, 1000}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The vertical axis points up: the bottom veil covers 0 to 90 and the top one starts at 2400 - 90
// = 2310.
TEST_F(LimitedCanvasTest, VeilsSitOnTheEdgesOfTheScreen) {
  auto& limited = Make(1080, 2400, 37.0f / 18.0f);
  const auto top = limited.veilVRects[0]->screenRect();
  const auto bottom = limited.veilVRects[1]->screenRect();
  EXPECT_NEAR(top.min.y, 2400 - 90, 1e-2f);
  EXPECT_NEAR(bottom.min.y, 0, 1e-2f);
  EXPECT_NEAR(bottom.max().y, 90, 1e-2f);
}

// The canvas has exactly five direct children, in this order. The ten slots are not among them
// because they hang under the container.
TEST_F(LimitedCanvasTest, BuildsContainerVeilsAndSlotsInOrder) {
  auto& limited = Make(1080, 1920, 3.0f);
  const auto& kids = limited.sceneObject().children();
  ASSERT_EQ(kids.size(), 5u);
  const char* names[] = {"Container", "topVeil", "bottomVeil", "leftVeil", "rightVeil"};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(kids[i]->name(), names[i]);
  EXPECT_EQ(kids[1]->GetComponent<engine::Image>()->color, glm::vec4(0, 0, 0, 1));
  ASSERT_EQ(limited.slots.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(limited.slots[static_cast<std::size_t>(i)]->name(), "slot-" + std::to_string(i));
    EXPECT_EQ(limited.slots[static_cast<std::size_t>(i)]->parent(), limited.container.get());
  }
  EXPECT_EQ(limited.slots[9]->GetComponent<RectTransform>()->rect().size, glm::vec2(1080, 1920));
}

// Slot numbers outside 0 to 9 go to the nearest end: 15 becomes 9 and -2 becomes 0, while 4 stays.
TEST_F(LimitedCanvasTest, InsertClampsTheSlotAndStretches) {
  auto& limited = Make(1080, 1920, 3.0f);
  struct Case {
    int slot;
    std::size_t expected;
  };
  for (const Case c : {Case{15, 9}, Case{-2, 0}, Case{4, 4}}) {
    SCOPED_TRACE(c.slot);
    auto& screen = engine::CreateObject("Screen");
    auto& rect = screen.AddComponent<RectTransform>();
    // Starts with centred anchors and values other than zero, so the checks below pass only if
    // Insert really overwrites the rectangle.
    rect.Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {30, 30}, {10, 10});
    limited.Insert(screen, c.slot);
    EXPECT_EQ(screen.parent(), limited.slots[c.expected].get());
    EXPECT_EQ(rect.rect().size, glm::vec2(1080, 1920));
    EXPECT_EQ(rect.anchoredPosition(), glm::vec2(0, 0));
  }
  auto& bare = engine::CreateObject("NoRect");
  limited.Insert(bare, 2);
  ASSERT_NE(bare.GetComponent<RectTransform>(), nullptr) << "a rectangle is added to fill the slot";
}

TEST_F(LimitedCanvasTest, NewRatioAppliesFromTheNextFrame) {
  auto& limited = Make(1080, 2400, 3.0f);
  limited.SetMaxAspectRatio(37.0f / 18.0f);
  // The setter alone does not move anything: 2400 / 1080 is about 2.2, within the old limit of 3,
  // so the full height still stands. The new limit of 37/18 cuts it to 2220 on the next frame.
  EXPECT_NEAR(limited.containerRect->rect().height(), 2400, 1e-2f);
  StepFrames(1);
  EXPECT_NEAR(limited.containerRect->rect().height(), 2220, 1e-2f);
}

// The copied object already brings its container, veils and slots. Five children show that they
// were not built a second time, and the parent check shows that the copy refers to its own
// container and not to the original's.
TEST_F(LimitedCanvasTest, ACopyKeepsOneContainer) {
  auto& limited = Make(1080, 1920, 3.0f);
  auto& copy = engine::Instantiate(limited);
  EXPECT_EQ(copy.sceneObject().children().size(), 5u);
  EXPECT_EQ(copy.container->parent(), &copy.sceneObject());
  EXPECT_EQ(copy.slots.size(), 10u);
}

}  // namespace

#include "brim/core/ui/ui_types.h"
#include "engine/content/templates.h"

namespace {

class LimitedCanvasContent : public brim_testing::ToolkitWorld {};

TEST_F(LimitedCanvasContent, ContentCanPutALimitedCanvasOnACanvas) {
  // The types must be registered before the template is built, as the JSON refers to the limited
  // canvas by its registered name.
  Brim::Core::UI::RegisterScreenToolkitTypes();
  engine::Screen::SetSize(1080, 2400);
  std::vector<std::string> errors;
  auto tree = engine::TemplateLoader::Build(nlohmann::json::parse(R"({"name": "Canvas", "components": [
      {"type": "RectTransform"}, {"type": "Canvas"}, {"type": "CanvasScaler"},
      {"type": "Brim.Core.UI.LimitedCanvas", "maxAspectRatio": 2}]})"),
                                            "Canvas.json", errors);
  ASSERT_TRUE(errors.empty()) << errors.front();
  auto& canvas = engine::Instantiate(*tree);
  auto* limited = canvas.GetComponent<LimitedCanvas>();
  ASSERT_NE(limited, nullptr);
  EXPECT_EQ(limited->slots.size(), 10u);
  // Nobody calls Limit here, so instantiating must already lay the canvas out: 1080 * 2 = 2160.
  EXPECT_NEAR(limited->containerRect->rect().height(), 2160, 1e-2f);
}

}  // namespace
