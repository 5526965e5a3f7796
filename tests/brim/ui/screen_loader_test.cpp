// The screen loader: building its canvas from "Brim/Canvas", loading screens into slots, and the
// errors for missing content.
#include "brim/core/ui/screen_loader.h"

#include <unistd.h>

#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "support/toolkit_world.h"

namespace {

using Brim::Core::ToolkitError;
using Brim::Core::UI::ScreenLoader;

class ScreenLoaderTest : public brim_testing::ToolkitWorld {
 protected:
  // The screen size is set after the base setup and before any canvas exists, so each canvas is
  // built for this tall shape.
  void SetUp() override {
    ToolkitWorld::SetUp();
    engine::Screen::SetSize(1080, 2400);
  }
};

// The error's message, or "" when `f` does not throw ToolkitError.
template <class F>
std::string ErrorOf(F f) {
  try {
    f();
  } catch (const ToolkitError& e) {
    return e.what();
  }
  return "";
}

TEST_F(ScreenLoaderTest, SetUpCanvasBuildsFromTheShippedTemplates) {
  // The ratio has to be set first, because a canvas takes its limit when it is built.
  ScreenLoader::SetMaxAspectRatio(3.0f);
  ScreenLoader::SetUpCanvas();
  ASSERT_TRUE(ScreenLoader::limitedCanvas);
  EXPECT_FLOAT_EQ(ScreenLoader::limitedCanvas->maxAspectRatio, 3.0f);
  ASSERT_NE(ScreenLoader::GetCanvas(), nullptr);
  // The screen is as wide as the reference and only taller, so the scale stays at one and the
  // extra height shows up in the canvas size. At 2400 / 1080, about 2.2, the shape is also within
  // the limit of 3.
  EXPECT_EQ(ScreenLoader::CanvasRefRez(), glm::vec2(1080, 1920));
  EXPECT_EQ(ScreenLoader::CanvasSize(), glm::vec2(1080, 2400));
  EXPECT_EQ(ScreenLoader::CanvasScale(), glm::vec3(1.0f));

  // No camera in the template: one is made under the canvas and clears to its colour.
  engine::Camera* camera = ScreenLoader::GetCamera();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->name(), "Camera");
  EXPECT_EQ(camera->sceneObject().parent(), &ScreenLoader::limitedCanvas->sceneObject());
  EXPECT_EQ(camera->clearFlags, engine::CameraClearFlags::SolidColor);
  ScreenLoader::SetCameraBackgroundColor({1, 0, 0, 1});
  EXPECT_EQ(camera->backgroundColor, glm::vec4(1, 0, 0, 1));

  ASSERT_TRUE(ScreenLoader::background);
  EXPECT_EQ(ScreenLoader::background->parent(), ScreenLoader::limitedCanvas->slots[1].get());
}

// The first canvas keeps the default of 37/18 although 3 is set while it exists. Reset2D drops the
// canvas but not the stored ratio, so the next canvas is built with 3.
TEST_F(ScreenLoaderTest, RatioSetLaterOnlyAffectsTheNextCanvas) {
  ScreenLoader::SetUpCanvas();
  ScreenLoader::SetMaxAspectRatio(3.0f);
  EXPECT_FLOAT_EQ(ScreenLoader::limitedCanvas->maxAspectRatio, 37.0f / 18.0f);
  ScreenLoader::Reset2D();
  // The static reference is empty at once, without a frame in between, and asking for the camera
  // then gives null instead of an error.
  EXPECT_FALSE(ScreenLoader::limitedCanvas);
  EXPECT_EQ(ScreenLoader::GetCamera(), nullptr);
  ScreenLoader::SetUpCanvas();
  EXPECT_FLOAT_EQ(ScreenLoader::limitedCanvas->maxAspectRatio, 3.0f);
}

TEST_F(ScreenLoaderTest, Reset2DRemovesTheCanvasAndTheBackground) {
  ScreenLoader::SetUpCanvas();
  // These references are taken before the reset, which clears the loader's own. They show that the
  // objects themselves are gone after a frame.
  engine::Ref<engine::SceneObject> canvas(&ScreenLoader::limitedCanvas->sceneObject());
  engine::Ref<engine::SceneObject> background = ScreenLoader::background;
  ScreenLoader::Reset2D();
  StepFrames(1);
  EXPECT_FALSE(canvas);
  EXPECT_FALSE(background);
}

TEST_F(ScreenLoaderTest, LoadsScreensIntoSlots) {
  // From here on the assets are those written by the test, so there is a canvas template but none
  // for the background.
  UseScratchAssets();
  WriteAsset("Brim/Canvas", R"({"name": "Canvas", "components": [{"type": "RectTransform"},
      {"type": "Canvas"}, {"type": "CanvasScaler"}]})");
  WriteAsset("Screens/Title", R"({"name": "Title", "components": [{"type": "RectTransform"},
      {"type": "Image"}], "children": [{"name": "Caption", "components": [{"type": "RectTransform"},
      {"type": "TextLabel", "text": "Skywheel"}]}]})");

  // No canvas has been set up yet, so this first Load must build it on the way. Slot 15 is beyond
  // the last one and ends up in slot 9.
  engine::Image* image = ScreenLoader::Load<engine::Image>("Screens/Title", 15);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->sceneObject().parent(), ScreenLoader::limitedCanvas->slots[9].get());
  EXPECT_FALSE(ScreenLoader::background) << "no background template: not an error";

  auto& label = ScreenLoader::LoadElement<engine::RectTransform>("Screens/Title");
  EXPECT_EQ(label.sceneObject().parent(), nullptr) << "elements stay off the canvas";

  // Without a slot number, Load hands back the template itself and not a copy on the canvas, hence
  // the const pointer.
  const engine::SceneObject* prototype = ScreenLoader::Load<engine::SceneObject>("Screens/Title");
  ASSERT_NE(prototype, nullptr);
  EXPECT_EQ(prototype->name(), "Title");
}

TEST_F(ScreenLoaderTest, MissingContentRaisesTheToolkitMessages) {
  UseScratchAssets();
  // Must come before the canvas template is written below. The failed setup may not leave a
  // half-built canvas behind.
  EXPECT_EQ(ErrorOf([] { ScreenLoader::SetUpCanvas(); }),
            "Create a canvas prefab here: Resources/RereVuduzezu/Canvas.prefab");
  EXPECT_FALSE(ScreenLoader::limitedCanvas);

  // With a canvas available, the errors that follow can only come from the screens themselves.
  WriteAsset("Brim/Canvas",
             R"({"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}]})");
  WriteAsset("Screens/Plain", R"({"name": "Plain"})");
  EXPECT_EQ(ErrorOf([] { ScreenLoader::Load<engine::SceneObject>(""); }), "Path Not found ");
  EXPECT_EQ(ErrorOf([] { ScreenLoader::Load<engine::SceneObject>("Screens/None"); }),
            "Path Not found Screens/None");
  // The same missing path gives another message when a slot is named, because that form of Load
  // reports its own error.
  EXPECT_EQ(ErrorOf([] { ScreenLoader::Load<engine::Image>("Screens/None", 0); }),
            "Screens/None doesn't exist");
  EXPECT_EQ(ErrorOf([] { ScreenLoader::LoadElement<engine::Image>("Screens/Plain"); }), "Not found");
  // Plain exists but has no Image. Load into a slot answers that with null, while LoadElement
  // above treats it as an error.
  EXPECT_EQ(ScreenLoader::Load<engine::Image>("Screens/Plain", 0), nullptr);
}

}  // namespace

#include "brim/core/ui/canvas_camera_setter.h"

namespace {

using Brim::Core::UI::CanvasCameraSetter;

class CanvasCameraSetterTest : public brim_testing::ToolkitWorld {};

TEST_F(CanvasCameraSetterTest, SwitchesTheRenderCameraAndBack) {
  auto& primary = engine::CreateObject("Main Camera").AddComponent<engine::Camera>();
  auto& studio = engine::CreateObject("Studio Camera").AddComponent<engine::Camera>();
  // Built detached, as a template is, so the camera is set before the setter wakes up.
  auto detached = std::make_unique<engine::SceneObject>("Canvas");
  detached->AddComponent<engine::RectTransform>();
  auto& canvas = detached->AddComponent<engine::Canvas>();
  canvas.renderMode = engine::CanvasRenderMode::ScreenSpaceCamera;
  auto& setter = detached->AddComponent<CanvasCameraSetter>();
  // Set while the object is still outside the scene, so the camera is already known when Adopt
  // wakes the setter and it hands the camera to the canvas.
  setter.primaryCamera = &primary;
  scene().Adopt(std::move(detached));

  EXPECT_EQ(CanvasCameraSetter::Instance.get(), &setter);
  EXPECT_EQ(canvas.overlayCamera(), &primary);
  setter.SetCamera(&studio);
  EXPECT_EQ(canvas.overlayCamera(), &studio);
  // Unsetting goes back to the primary camera and does not leave the canvas without one.
  setter.UnsetCamera();
  EXPECT_EQ(canvas.overlayCamera(), &primary);
}

}  // namespace
