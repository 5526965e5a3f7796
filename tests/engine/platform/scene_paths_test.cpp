// The renderer's cheaper paths must draw what the plain ones do: a height fog folded into the
// scene's shaders, instance data kept between frames, back faces culled only on closed meshes,
// multisampling straight to the screen, the filtered shadow lookups and the emission's floor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/content/mesh_gen.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "support/gl_world.h"

namespace {

using render_testing::GlWorld;
using ScenePaths = GlWorld;

// A height fog effect as the game makes one: the frame through "HeightFog" with the inverse matrix.
class FogEffect : public engine::Behaviour {
 public:
  engine::Camera* camera = nullptr;
  engine::MaterialPtr material;
  void OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) override {
    material->SetMatrix("_Matrix_Inv_VP",
                        glm::inverse(camera->projectionMatrix() * camera->worldToCameraMatrix()));
    engine::Graphics::Blit(source, destination, material.get());
  }
};

// A plain copy: any pass the scene cannot draw itself.
class CopyEffect : public engine::Behaviour {
 public:
  void OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) override {
    engine::Graphics::Blit(source, destination);
  }
};

// Towers standing from deep in the fog up into clear air, the sky behind them.
engine::Camera& BuildFoggedTowers(ScenePaths& world) {
  (void)world;
  auto& sun = engine::CreateObject("Sun");
  sun.transform().SetEulerAngles({50, -30, 0});
  sun.AddComponent<engine::Light>();
  for (int i = 0; i < 5; ++i) {
    auto& o = engine::CreateObject("Tower");
    o.transform().SetPosition({-12.0f + 6.0f * static_cast<float>(i), -40.0f, 40.0f});
    auto& r = o.AddComponent<engine::MeshRenderer>();
    r.mesh = render_testing::BoxMesh({3, 100, 3});
    r.material = std::make_shared<engine::Material>(i % 2 ? "Lit" : "Unlit");
    r.material->SetColor({0.3f + 0.1f * static_cast<float>(i), 0.25f, 0.2f, 1});
  }
  auto& o = engine::CreateObject("Main Camera");
  o.transform().SetPosition({0, 5, -10});
  o.transform().SetEulerAngles({25, 0, 0});
  auto& camera = o.AddComponent<engine::Camera>();
  camera.farClipPlane = 200;
  return camera;
}

TEST_F(ScenePaths, FoldedHeightFogDrawsWhatTheFullScreenPassDraws) {
  auto& camera = BuildFoggedTowers(*this);
  auto fog = std::make_shared<engine::Material>("HeightFog");
  fog->SetFloat("_FogHeight", -60);
  // A copy first makes the scene a texture, so the fog is the classic full-screen pass.
  auto& copy = camera.sceneObject().AddComponent<CopyEffect>();
  auto& effect = camera.sceneObject().AddComponent<FogEffect>();
  effect.camera = &camera;
  effect.material = fog;
  DrawFrame("fog_pass");
  const std::vector<std::uint8_t> pass = pixels_;
  const int passCalls = renderer().lastFrame().drawCalls;

  copy.SetEnabled(false);
  DrawFrame("fog_folded");
  EXPECT_EQ(renderer().lastFrame().drawCalls, passCalls - 2) << "neither the copy nor the fog pass is drawn";
  EXPECT_EQ(renderer().lastFrame().blits, 1);
  ASSERT_EQ(pixels_.size(), pass.size());
  double sum = 0;
  int worst = 0;
  for (std::size_t i = 0; i < pass.size(); i += 4) {
    for (int c = 0; c < 3; ++c) {
      const int d = std::abs(static_cast<int>(pixels_[i + c]) - static_cast<int>(pass[i + c]));
      sum += d;
      worst = std::max(worst, d);
    }
  }
  EXPECT_LT(sum / (pass.size() / 4 * 3), 1.0) << "the same picture on average";
  EXPECT_LT(worst, 24) << "and nowhere far off (edges may shift by a pixel)";

  // The fog is really there: the feet of the towers are under it, their tops are not.
  const glm::vec3 low = Mean(kWidth / 2 - 4, 4, kWidth / 2 + 4, 12);
  fog->SetFloat("_FogHeight", -400);
  DrawFrame();
  const glm::vec3 clear = Mean(kWidth / 2 - 4, 4, kWidth / 2 + 4, 12);
  EXPECT_GT(low.b, clear.b + 0.2f) << "the fog's pale blue at the foot of the towers";
}

TEST_F(ScenePaths, InstancesFollowTheirObjectsFromFrameToFrame) {
  AddSun();
  auto& cam = AddCamera({0, 0, -10}, {0, 0, 0});
  cam.clearFlags = engine::CameraClearFlags::SolidColor;
  cam.backgroundColor = {0, 0, 0, 1};
  auto& left = AddBox("Left", {-2, 0, 0}, {1.5f, 1.5f, 1.5f}, {0.9f, 0.1f, 0.1f, 1});
  AddBox("Right", {2, 0, 0}, {1.5f, 1.5f, 1.5f}, {0.1f, 0.9f, 0.1f, 1});
  auto at = [&](const glm::vec3& p) {
    const glm::vec3 sp = cam.WorldToScreenPoint(p);
    return Mean(static_cast<int>(sp.x) - 2, static_cast<int>(sp.y) - 2, static_cast<int>(sp.x) + 2,
                static_cast<int>(sp.y) + 2);
  };
  DrawFrame();
  DrawFrame();  // unchanged: the batch draws from what it uploaded before
  EXPECT_GT(at({-2, 0, 0}).r, 0.3f);
  // Moved and recoloured: the next frame shows both.
  left.transform().SetPosition({-2, 3, 0});
  left.GetComponent<engine::MeshRenderer>()->material->SetColor({0.1f, 0.1f, 0.9f, 1});
  DrawFrame();
  const glm::vec3 was = at({-2, 0, 0});
  EXPECT_LT(was.r + was.b, 0.05f) << "gone from where it was";
  const glm::vec3 now = at({-2, 3, 0});
  EXPECT_GT(now.b, now.r + 0.2f) << "blue, higher up";
  EXPECT_GT(at({2, 0, 0}).g, 0.3f) << "the other box stays";
}

// The shader compiler is let go once programs stop coming; a shader first drawn after that still
// compiles and draws, and the ones built before keep drawing.
TEST_F(ScenePaths, AShaderFirstDrawnLongAfterTheOthersStillDraws) {
  AddSun();
  auto& cam = AddCamera({0, 0, -10}, {0, 0, 0});
  cam.clearFlags = engine::CameraClearFlags::SolidColor;
  cam.backgroundColor = {0, 0, 0, 1};
  AddBox("Lit", {-2, 0, 0}, {1.5f, 1.5f, 1.5f}, {0.9f, 0.1f, 0.1f, 1});
  auto at = [&](const glm::vec3& p) {
    const glm::vec3 sp = cam.WorldToScreenPoint(p);
    return Mean(static_cast<int>(sp.x) - 2, static_cast<int>(sp.y) - 2, static_cast<int>(sp.x) + 2,
                static_cast<int>(sp.y) + 2);
  };
  for (int i = 0; i < 300; ++i) engine_->Frame();
  AddBox("Unlit", {2, 0, 0}, {1.5f, 1.5f, 1.5f}, {0.1f, 0.8f, 0.1f, 1}, "Unlit");
  DrawFrame("late_shader");
  EXPECT_NEAR(at({2, 0, 0}).g, 0.8f, 0.03f) << "the new shader draws its colour";
  EXPECT_GT(at({-2, 0, 0}).r, 0.3f) << "the earlier one still draws";
}

TEST_F(ScenePaths, SheetsShowBothSidesAndBoxesTheirFront) {
  AddSun({-60, 0, 0});                                // from below, so the underside is lit too
  auto& cam = AddCamera({0, -6, -0.01f}, {0, 0, 0});  // under the sheet, looking up
  cam.clearFlags = engine::CameraClearFlags::SolidColor;
  cam.backgroundColor = {0, 0, 0, 1};
  auto& sheet = engine::CreateObject("Sheet");
  auto& r = sheet.AddComponent<engine::MeshRenderer>();
  r.mesh = std::make_shared<engine::Mesh>(engine::meshes::Plane({6, 6}));
  r.material = std::make_shared<engine::Material>("Unlit");
  r.material->SetColor({0.9f, 0.8f, 0.1f, 1});
  DrawFrame("sheet_from_below");
  EXPECT_GT(Mean(kWidth / 2 - 5, kHeight / 2 - 5, kWidth / 2 + 5, kHeight / 2 + 5).r, 0.8f)
      << "a sheet faces up but is seen from below too";

  sheet.SetActive(false);
  AddBox("Box", {0, 0, 0}, {2, 2, 2}, {0.1f, 0.8f, 0.9f, 1}, "Unlit");
  DrawFrame("box_from_below");
  EXPECT_GT(Mean(kWidth / 2 - 5, kHeight / 2 - 5, kWidth / 2 + 5, kHeight / 2 + 5).g, 0.7f)
      << "the face towards the camera is drawn, not culled";
}

TEST_F(ScenePaths, MultisamplingDrawsStraightToTheScreen) {
  auto& settings = engine::RenderSettings::Get();
  settings.antiAliasing = 4;
  settings.antiAliasingOnSoftware = true;
  auto& cam = AddCamera({0, 0, -6}, {0, 0, 0});
  cam.clearFlags = engine::CameraClearFlags::SolidColor;
  cam.backgroundColor = {0, 0, 0, 1};
  auto& box = AddBox("Box", {0, 0, 0}, {2, 2, 2}, {1, 1, 1, 1}, "Unlit");
  box.transform().SetEulerAngles({0, 0, 20});  // slanted edges
  DrawFrame("multisampled");
  EXPECT_GT(Pixel(kWidth / 2, kHeight / 2).r, 0.95f);
  EXPECT_LT(Pixel(2, 2).r, 0.05f);
  int between = 0;  // edge pixels partly covered
  for (std::size_t i = 0; i < pixels_.size(); i += 4) {
    if (pixels_[i] > 30 && pixels_[i] < 225) ++between;
  }
  EXPECT_GT(between, 40) << "smoothed edges";

  settings.antiAliasing = 0;
  DrawFrame();
  between = 0;
  for (std::size_t i = 0; i < pixels_.size(); i += 4) {
    if (pixels_[i] > 30 && pixels_[i] < 225) ++between;
  }
  EXPECT_LT(between, 5) << "without samples an edge pixel is in or out";
}

TEST_F(ScenePaths, ARenderScaleDrawsTheSceneSmallAndStretchesIt) {
  auto& settings = engine::RenderSettings::Get();
  settings.antiAliasing = 0;
  settings.renderScale = 0.5f;  // whichever the device is
  settings.renderScaleOnSoftware = 0.5f;
  auto& cam = AddCamera({0, 0, -6}, {0, 0, 0});
  cam.clearFlags = engine::CameraClearFlags::SolidColor;
  cam.backgroundColor = {0, 0, 0, 1};
  auto& box = AddBox("Box", {0, 0, 0}, {2, 2, 2}, {1, 1, 1, 1}, "Unlit");
  box.transform().SetEulerAngles({0, 0, 20});
  auto edgePixels = [&] {
    int between = 0;
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
      if (pixels_[i] > 30 && pixels_[i] < 225) ++between;
    }
    return between;
  };
  DrawFrame("render_scale_half");
  EXPECT_GT(Pixel(kWidth / 2, kHeight / 2).r, 0.95f) << "the whole screen is covered, not a corner of it";
  EXPECT_LT(Pixel(2, 2).r, 0.05f);
  EXPECT_LT(Pixel(kWidth - 3, kHeight - 3).r, 0.05f);
  EXPECT_GT(edgePixels(), 40) << "stretched with filtering: edges blend over a pixel or two";

  settings.renderScale = settings.renderScaleOnSoftware = 1.0f;
  DrawFrame();
  EXPECT_GT(Pixel(kWidth / 2, kHeight / 2).r, 0.95f);
  EXPECT_LT(edgePixels(), 5) << "at full size an edge pixel is in or out";
}

TEST_F(ScenePaths, ABoxShadowsTheGroundBesideIt) {
  AddSun({50, 0, 0});  // the sun high in the south: shadows fall towards +z
  AddBox("Ground", {0, -0.5f, 5}, {40, 1, 40}, {0.9f, 0.9f, 0.9f, 1});
  AddBox("Block", {0, 1.5f, 0}, {2, 4, 2}, {0.8f, 0.3f, 0.3f, 1});
  auto& cam = AddCamera({0, 14, -2}, {0, 0, 3});
  cam.clearFlags = engine::CameraClearFlags::SolidColor;
  DrawFrame("shadow");
  ASSERT_EQ(renderer().lastFrame().shadowPasses, 1);
  // Project ground points behind and in front of the block onto the screen.
  auto at = [&](const glm::vec3& p) {
    const glm::vec3 s = cam.WorldToScreenPoint(p);
    return Mean(static_cast<int>(s.x) - 2, static_cast<int>(s.y) - 2, static_cast<int>(s.x) + 2,
                static_cast<int>(s.y) + 2);
  };
  const glm::vec3 shaded = at({0, 0, 2.5f});
  const glm::vec3 lit = at({0, 0, -3.0f});
  EXPECT_LT(shaded.r, lit.r - 0.1f) << "the ground behind the block, away from the sun, is in its shadow";
  const glm::vec3 side = at({5, 0, 2.5f});
  EXPECT_NEAR(side.r, lit.r, 0.03f) << "beside the shadow the ground is lit alike";
}

// An emissive material shows at least its share of its colour, in the shadow and on faces turned
// from the sun, and is lit as any other where the light is brighter than that.
TEST_F(ScenePaths, AnEmissiveGroundKeepsItsFloorInTheShadowAndIsLitAsUsualInTheSun) {
  AddSun({50, 0, 0});
  auto& ground = AddBox("Ground", {0, -0.5f, 5}, {40, 1, 40}, {0.9f, 0.9f, 0.9f, 1});
  AddBox("Block", {0, 1.5f, 0}, {2, 4, 2}, {0.8f, 0.3f, 0.3f, 1});
  auto& cam = AddCamera({0, 14, -2}, {0, 0, 3});
  cam.clearFlags = engine::CameraClearFlags::SolidColor;
  auto at = [&](const glm::vec3& p) {
    const glm::vec3 s = cam.WorldToScreenPoint(p);
    return Mean(static_cast<int>(s.x) - 2, static_cast<int>(s.y) - 2, static_cast<int>(s.x) + 2,
                static_cast<int>(s.y) + 2);
  };
  auto& material = *ground.GetComponent<engine::MeshRenderer>()->material;
  DrawFrame();
  const glm::vec3 plainShaded = at({0, 0, 2.5f});
  const glm::vec3 plainLit = at({0, 0, -3.0f});
  for (const float emission : {0.3f, 0.8f}) {
    SCOPED_TRACE(emission);
    material.SetFloat("_Emission", emission);
    DrawFrame("emission");
    const float least = 0.9f * emission;
    EXPECT_NEAR(at({0, 0, 2.5f}).r, std::max(plainShaded.r, least), 0.02f)
        << "the shadow darkens it down to its floor and no further";
    EXPECT_NEAR(at({0, 0, -3.0f}).r, std::max(plainLit.r, least), 0.02f)
        << "in the sun it is as bright as the light makes it, or its floor";
  }
  EXPECT_LT(plainShaded.r, 0.9f * 0.8f - 0.05f) << "the shadow is darker than the higher floor";
  EXPECT_GT(plainShaded.r, 0.9f * 0.3f + 0.05f) << "and lighter than the lower one";
}

}  // namespace
