/*
 * Checks the studio rigs that film models far away from the world, the one-shot camera capture and
 * the per-frame rotator, by running a small engine and reading back its state. Tests build their
 * objects in a test world, then step frames where destruction, turning or regular rendering has to
 * happen before it can be checked. Render counts come from the render system that the studio
 * fixture adds while the engine is being configured. Live studios share one static list, and both
 * lookup by label and the place of the next studio follow what is still alive. The rotator tests
 * build their own engine, because the frame step is passed to its constructor.
 */
#include "brim/core/render/render_studio.h"

#include <gtest/gtest.h>

#include "brim/core/render/simple_camera_capture.h"
#include "brim/core/rotator.h"
#include "engine/render/layer_mask.h"
#include "engine/render/render_system.h"
#include "support/test_world.h"

namespace {

using Brim::Core::RenderStudio;
using Brim::Core::Rotator;
using Brim::Core::SimpleCameraCapture;

class Studio : public testing_support::TestWorld {
 protected:
  // The system belongs to the engine, so this pointer is good only while that engine lives.
  void ConfigureEngine(engine::Engine& e) override { renderer_ = &e.AddSystem<engine::RenderSystem>(); }
  engine::RenderSystem* renderer_ = nullptr;
};

TEST_F(Studio, CreatesItsRigFarFromTheWorld) {
  EXPECT_EQ(RenderStudio::list, nullptr) << "no list until the first studio";
  RenderStudio* s = RenderStudio::Create("Hat");
  ASSERT_NE(s, nullptr);
  auto& root = s->sceneObject();
  EXPECT_EQ(root.name(), "RenderStudio - Hat");
  EXPECT_NE(root.FindChild("outerAxis/innerAxis"), nullptr);
  EXPECT_NE(root.FindChild("container"), nullptr);
  EXPECT_EQ(&s->renderCamera->sceneObject(), root.FindChild("outerAxis/innerAxis"));
  EXPECT_FALSE(s->renderCamera->enabled());
  EXPECT_EQ(root.transform().position(), glm::vec3(0, -1000, 0));
  ASSERT_NE(s->renderTexture, nullptr);
  EXPECT_EQ(s->renderTexture->width(), 1000);
  EXPECT_EQ(s->renderTexture->depthBits(), 32);

  auto mine = std::make_shared<engine::RenderTexture>(128, 128);
  RenderStudio* second = RenderStudio::Create("Rider", mine);
  EXPECT_EQ(second->renderTexture, mine);
  // Two studios are alive at this point, so the third stands at x = 2 * 1000.
  EXPECT_EQ(RenderStudio::Create("Coin")->sceneObject().transform().position(), glm::vec3(2000, -1000, 0));
}

TEST_F(Studio, IsFoundByLabelWhileAlive) {
  RenderStudio* a = RenderStudio::Create("A");
  RenderStudio::Create("B");
  EXPECT_EQ(RenderStudio::GetStudio("A"), a);
  EXPECT_EQ(RenderStudio::GetStudio("C"), nullptr);
  engine::Destroy(&a->sceneObject());
  // Destruction is given a frame to finish before the lookup and the list are checked.
  StepFrames(1);
  EXPECT_EQ(RenderStudio::GetStudio("A"), nullptr);
  EXPECT_EQ(RenderStudio::list->size(), 1u);
  // The spot of the next studio counts live studios only.
  EXPECT_EQ(RenderStudio::Create("D")->sceneObject().transform().position(), glm::vec3(1000, -1000, 0));
}

TEST_F(Studio, AdjustsTheCameraAndTurnsTheModelsEveryFrame) {
  RenderStudio* s = RenderStudio::Create("Preview");
  // The first angle is the yaw (y) and the second the pitch (x), both on the outer axis. The
  // distance moves the inner axis back along its local z, so neither setting disturbs the other.
  s->SetAngle(30, 10);
  s->SetDistance(6);
  s->SetFieldOfView(30);
  s->SetContainerPosition({0, 1, 0});
  s->SetTurnSpeed(2);
  EXPECT_EQ(s->StartCamera(), s->renderTexture);
  EXPECT_TRUE(s->renderCamera->enabled());
  EXPECT_EQ(s->renderCamera->targetTexture, s->renderTexture);
  EXPECT_NEAR(s->innerAxis->transform().localPosition().z, -6, 1e-5);
  EXPECT_NEAR(s->outerAxis->transform().localEulerAngles().y, 30, 1e-3);
  EXPECT_NEAR(s->outerAxis->transform().localEulerAngles().x, 10, 1e-3);
  EXPECT_FLOAT_EQ(s->renderCamera->fieldOfView, 30);
  const float yaw = s->container->transform().localEulerAngles().y;  // turned once by StartCamera
  StepFrames(5);
  // The baseline was read after StartCamera's own turn, so just the five stepped frames count: 5 *
  // 2 = 10 degrees.
  EXPECT_NEAR(s->container->transform().localEulerAngles().y, yaw + 10, 1e-3) << "2 degrees per frame";
  EXPECT_EQ(renderer_->lastFrame().cameras, 1) << "the started studio renders every frame";
  s->StopCamera();
  StepFrames(1);
  EXPECT_EQ(renderer_->lastFrame().cameras, 0);
}

TEST_F(Studio, HoldsModelsAndClearsThem) {
  RenderStudio* s = RenderStudio::Create("Models");
  auto& a = engine::CreateObject("A");
  // A world position away from the origin shows that adding the object replaces its old place with
  // the given local one.
  a.transform().SetPosition({50, 50, 50});
  auto& b = engine::CreateObject("B");
  s->AddSceneObject(a, {1, 2, 3}, {0, 90, 0});
  s->AddSceneObject(b);
  EXPECT_EQ(a.parent(), s->container.get());
  EXPECT_EQ(a.transform().localPosition(), glm::vec3(1, 2, 3));
  EXPECT_NEAR(a.transform().localEulerAngles().y, 90, 1e-3);
  EXPECT_EQ(b.transform().localPosition(), glm::vec3(0));
  s->ClearModels();
  StepFrames(1);
  EXPECT_TRUE(s->container->children().empty());
  // These look for messages logged at some point in the test; their order is not checked.
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Info, "model count 0"));
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Info, "model count 1"));
}

TEST_F(Studio, SetLayerDrawsOnlyThatLayer) {
  RenderStudio* s = RenderStudio::Create("Layered");
  s->SetLayer("UI");
  EXPECT_EQ(s->renderCamera->cullingMask, 1u << 5);
  // An unknown name does not keep the previous mask: it becomes 0, which matches no layer, and a
  // warning is logged.
  s->SetLayer("No such layer");
  EXPECT_EQ(s->renderCamera->cullingMask, 0u);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "No such layer"));
}

TEST_F(Studio, DisposingTheViewRemovesTheStudio) {
  RenderStudio* s = RenderStudio::Create("Disposed");
  s->Dispose();
  StepFrames(1);
  EXPECT_EQ(RenderStudio::GetStudio("Disposed"), nullptr);
  // The list object outlives its last studio: it is empty here, not null as it was before the
  // first one.
  EXPECT_TRUE(RenderStudio::list->empty());
}

TEST_F(Studio, ParentsUnderAClient) {
  RenderStudio* s = RenderStudio::Create("Child");
  auto& client = engine::CreateObject("Panel");
  s->AddTo(client);
  EXPECT_EQ(s->sceneObject().parent(), &client);
}

TEST_F(Studio, CaptureRendersOnceAndLeavesEverythingAsItWas) {
  SimpleCameraCapture capture;
  capture.SetBackgroundColor({1, 0, 0, 1})
      .SetClearFlags(engine::CameraClearFlags::SolidColor)
      .SetPosition({0, 5, -10}, false)
      .SetRotation({20, 0, 0}, false)
      .SetCullingMask({"Default", "UI"})
      .SetCameraRenderMode(true, 4);
  capture.renderTextureSize = 64;
  EXPECT_EQ(capture.container->name(), "SimpleCameraCapture");
  EXPECT_TRUE(capture.camera->orthographic);
  EXPECT_EQ(capture.camera->cullingMask, (1u << 0) | (1u << 5));

  auto previous = std::make_shared<engine::RenderTexture>(8, 8);
  // A capture has to switch the active target, so a known one is set first to prove that it is put
  // back.
  engine::RenderTexture::SetActive(previous.get());
  engine::TexturePtr picture = capture.Capture();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->width(), 64);
  EXPECT_EQ(picture->height(), 64);
  EXPECT_EQ(picture->pixels().size(), 64u * 64u * 4u);
  EXPECT_FALSE(capture.camera->enabled());
  EXPECT_EQ(capture.camera->targetTexture, nullptr);
  EXPECT_EQ(engine::RenderTexture::active(), previous.get());
  // No frame has been stepped since the capture, so the count is read from the frame in progress,
  // not the last finished one.
  EXPECT_EQ(renderer_->current().cameras, 1) << "rendered once, on request";
  // The active target is a raw pointer to a texture that dies with this test, so it is cleared
  // first.
  engine::RenderTexture::SetActive(nullptr);

  capture.Dispose();
  StepFrames(1);
  EXPECT_FALSE(capture.container);
  EXPECT_EQ(capture.Capture(), nullptr);
}

// --- Rotator ---

class RotatorRate : public testing_support::TestWorld, public ::testing::WithParamInterface<int> {
 protected:
  // Replaces the base set-up instead of extending it, so the log and the statics must be reset
  // here, before the engine is built with the step under test.
  void SetUp() override {
    engine::Log::ClearCapture();
    testing_support::ResetStatics();
    engine::EngineOptions o;
    o.frameStep = 1.0 / GetParam();
    engine_ = std::make_unique<engine::Engine>(o);
  }
};

TEST_P(RotatorRate, TurnsByItsAnglesEveryFrame) {
  auto& o = engine::CreateObject("Coin");
  auto& r = o.AddComponent<Rotator>();
  r.Y = 2;
  // Half a second: per frame, so 60 fps turns twice as far as 30 fps.
  engine_->StepFrames(GetParam() / 2);
  // At 30 fps this is 15 frames * 2 = 30 degrees, at 60 fps 30 * 2 = 60. The same integer division
  // gives the steps and the expectation, so they agree for odd rates too.
  const float expected = 2.0f * static_cast<float>(GetParam() / 2);
  EXPECT_NEAR(o.transform().eulerAngles().y, expected, 1e-2);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, RotatorRate, ::testing::Values(30, 60));

}  // namespace
