#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/render_system.h"
#include "game/camera/post_process_height_fog.h"
#include "support/gl_world.h"
#include "support/test_world.h"

namespace {

// --- on the null renderer: what the effect hands the shader ---

class HeightFogLogic : public testing_support::TestWorld {
 protected:
  void ConfigureEngine(engine::Engine& e) override { renderer_ = &e.AddSystem<engine::RenderSystem>(); }
  PostProcessHeightFog& MakeFog(engine::Camera*& camera) {
    auto& o = engine::CreateObject("Main Camera");
    o.transform().SetPosition({0, 20, -10});
    o.transform().SetEulerAngles({25, 0, 0});
    camera = &o.AddComponent<engine::Camera>();
    auto& fog = o.AddComponent<PostProcessHeightFog>();
    fog.camera = camera;
    fog.material = std::make_shared<engine::Material>("HeightFog");
    return fog;
  }
  engine::RenderSystem* renderer_ = nullptr;
};

TEST_F(HeightFogLogic, AddsDepthToTheCameraKeepingItsOtherModes) {
  engine::Camera* camera = nullptr;
  MakeFog(camera);
  camera->depthTextureMode = engine::kDepthTextureDepthNormals;
  StepFrames(1);
  EXPECT_EQ(camera->depthTextureMode, engine::kDepthTextureDepth | engine::kDepthTextureDepthNormals);
}

TEST_F(HeightFogLogic, SetsTheInverseViewProjectionEveryFrame) {
  engine::Camera* camera = nullptr;
  auto& fog = MakeFog(camera);
  StepFrames(1);
  EXPECT_EQ(renderer_->lastFrame().imageEffects, 1);
  EXPECT_EQ(renderer_->lastFrame().blits, 1);
  // A point on the road, through the camera and back through the matrix, lands where it was.
  const glm::vec3 world(3, 2, 25);
  const glm::mat4 vp = camera->projectionMatrix() * camera->worldToCameraMatrix();
  glm::vec4 clip = vp * glm::vec4(world, 1);
  glm::vec4 back = fog.material->GetMatrix("_Matrix_Inv_VP") * (clip / clip.w);
  back /= back.w;
  EXPECT_NEAR(back.x, world.x, 1e-3);
  EXPECT_NEAR(back.y, world.y, 1e-3);
  EXPECT_NEAR(back.z, world.z, 1e-3);

  // The camera moves: the next frame's matrix follows without any cache.
  const glm::mat4 before = fog.material->GetMatrix("_Matrix_Inv_VP");
  camera->transform().SetPosition({0, 40, -10});
  StepFrames(1);
  EXPECT_NE(fog.material->GetMatrix("_Matrix_Inv_VP"), before);
  EXPECT_EQ(fog.material->GetMatrix("_Matrix_Inv_VP"), PostProcessHeightFog::InverseViewProjection(*camera));
}

TEST_F(HeightFogLogic, WithoutAMaterialTheFrameStillReachesTheScreen) {
  engine::Camera* camera = nullptr;
  auto& fog = MakeFog(camera);
  fog.material = nullptr;
  StepFrames(1);
  EXPECT_EQ(renderer_->lastFrame().blits, 1);
}

// --- drawn: the fog band follows "_FogHeight" ---

class HeightFogPicture : public render_testing::GlWorld {
 protected:
  // An orthographic camera looking along +z at a dark wall: screen rows map to world heights
  // linearly, from -175 at the bottom to 25 at the top.
  void BuildWall() {
    AddSun({30, 0, 0});
    AddBox("Wall", {0, -75, 20}, {400, 400, 2}, {0.12f, 0.14f, 0.2f, 1});
    auto& o = engine::CreateObject("Main Camera");
    o.transform().SetPosition({0, -75, 0});
    camera_ = &o.AddComponent<engine::Camera>();
    camera_->orthographic = true;
    camera_->orthographicSize = 100;
    camera_->farClipPlane = 100;
    fog_ = &o.AddComponent<PostProcessHeightFog>();
    fog_->camera = camera_;
    fog_->material = std::make_shared<engine::Material>("HeightFog");
  }
  float BrightnessAt(float worldHeight) {
    const int row = static_cast<int>((worldHeight + 175.0f) / 200.0f * kHeight);
    const glm::vec3 c = Mean(kWidth / 2 - 5, row - 1, kWidth / 2 + 5, row + 2);
    return (c.r + c.g + c.b) / 3.0f;
  }
  engine::Camera* camera_ = nullptr;
  PostProcessHeightFog* fog_ = nullptr;
};

TEST_F(HeightFogPicture, RaisingTheFogHeightRaisesTheFoggedBand) {
  BuildWall();
  fog_->material->SetFloat("_FogHeight", -120);
  DrawFrame("fog_low");
  const float deepLow = BrightnessAt(-150), midLow = BrightnessAt(-90), highLow = BrightnessAt(15);
  EXPECT_GT(deepLow, 0.6f) << "under the fog height the wall is hidden in fog";
  EXPECT_LT(highLow, 0.3f) << "far above it the wall keeps its dark colour";

  fog_->material->SetFloat("_FogHeight", -60);
  DrawFrame("fog_high");
  const float deepHigh = BrightnessAt(-150), midHigh = BrightnessAt(-90), highHigh = BrightnessAt(15);
  EXPECT_GT(midHigh, midLow + 0.2f) << "a height that was in the thin upper fog is now under it";
  EXPECT_GT(deepHigh, 0.6f);
  EXPECT_LT(highHigh, 0.45f);
  // Moving the layer up by 60 moves the whole curve: -90 now looks like -150 did.
  EXPECT_NEAR(midHigh, deepLow, 0.08f);
}

}  // namespace
