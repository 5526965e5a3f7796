#include <gtest/gtest.h>

#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/overlay.h"
#include "engine/render/particle_system.h"
#include "support/gl_world.h"

namespace {

using render_testing::GlWorld;

using LitScene = GlWorld;

TEST_F(LitScene, DrawsALitBoxInFrontOfTheSky) {
  AddSun();
  AddBox("Box", {0, 0, 0}, {2, 2, 2}, {0.9f, 0.3f, 0.2f, 1});
  AddCamera({2.5f, 2.5f, -5.0f}, {0, 0, 0});
  DrawFrame("lit_box");
  const glm::vec3 centre = Mean(kWidth / 2 - 4, kHeight / 2 - 4, kWidth / 2 + 4, kHeight / 2 + 4);
  EXPECT_GT(centre.r, centre.g + 0.2f) << "the box is red in the middle of the picture";
  const glm::vec3 top = Mean(0, kHeight - 10, kWidth, kHeight);
  EXPECT_GT(top.b, top.r) << "sky above";
  EXPECT_GT(renderer().lastFrame().drawCalls, 0);
  // The context is the dialect the window says it is (the shaders' version line follows it).
  EXPECT_EQ(window()->gles(), renderer().description().find("OpenGL ES") != std::string::npos)
      << renderer().description();
}

}  // namespace

namespace {

using render_testing::GlWorld;
using Drawing = GlWorld;

TEST_F(Drawing, TwoHundredTwentyTowersCostAHandfulOfDrawCalls) {
  AddSun();
  AddBox("Road", {0, 0, 60}, {8, 1, 120}, {0.9f, 0.9f, 0.85f, 1});
  for (int i = 0; i < 220; ++i) {
    // Two shapes, every tower its own colour: instancing carries the colour per instance.
    const glm::vec3 size = i % 2 ? glm::vec3(3, 60, 3) : glm::vec3(4, 50, 4);
    const float side = i % 4 < 2 ? -12.0f : 12.0f;
    AddBox("Tower", {side, -30, static_cast<float>(i) * 0.5f}, size,
           {0.5f + 0.002f * static_cast<float>(i), 0.6f, 0.8f, 1});
  }
  AddCamera({0, 8, -10}, {0, 0, 20});
  DrawFrame("towers");
  const auto& stats = renderer().lastFrame();
  EXPECT_LT(stats.drawCalls, 12) << "sky + road + two tower shapes, and the same again for the shadows";
  EXPECT_EQ(stats.shadowPasses, 1);
  EXPECT_GT(stats.triangles, 220 * 12);
  // Each instance keeps its own placement and colour: the towers at the left edge are lit blue-grey.
  const glm::vec3 tower = Mean(5, 150, 20, 170);
  EXPECT_GT(tower.g, tower.b * 0.5f);
  EXPECT_GT(tower.b, tower.r * 0.8f);
}

TEST_F(Drawing, OverlaysDrawInPixelsFromTheBottomLeftOverTheScene) {
  auto& cam = AddCamera({0, 0, -5}, {0, 0, 0});
  cam.clearFlags = engine::CameraClearFlags::SolidColor;
  cam.backgroundColor = {0, 0, 0, 1};
  struct Square : engine::OverlaySource {
    Square() { engine::AddOverlaySource(this); }
    ~Square() override { engine::RemoveOverlaySource(this); }
    int overlayOrder() const override { return 0; }
    const engine::Camera* overlayCamera() const override { return nullptr; }
    void CollectOverlay(int, int, std::vector<engine::OverlayBatch>& out) override {
      engine::OverlayBatch b;
      const glm::vec4 green(0.1f, 0.9f, 0.2f, 1);
      b.vertices = {{{10, 10, 0}, {0, 0}, green},
                    {{50, 10, 0}, {1, 0}, green},
                    {{50, 40, 0}, {1, 1}, green},
                    {{10, 40, 0}, {0, 1}, green}};
      b.indices = {0, 1, 2, 0, 2, 3};
      out.push_back(std::move(b));
    }
  } square;
  DrawFrame("overlay");
  const glm::vec3 inside = Mean(20, 20, 40, 30);
  EXPECT_GT(inside.g, 0.8f);
  EXPECT_LT(inside.r, 0.2f);
  EXPECT_LT(Mean(20, 60, 40, 70).g, 0.05f) << "only the square is green";
  EXPECT_LT(Mean(60, 20, 70, 30).g, 0.05f);
}

TEST_F(Drawing, CapturesAModelIntoATextureThroughARenderTexture) {
  AddSun();
  AddBox("Model", {0, 0, 0}, {2, 2, 2}, {0.2f, 0.3f, 0.95f, 1});
  auto& cam = AddCamera({0, 0, -6}, {0, 0, 0});
  cam.clearFlags = engine::CameraClearFlags::SolidColor;
  cam.backgroundColor = {1, 1, 0, 1};
  cam.SetEnabled(false);
  cam.targetTexture = std::make_shared<engine::RenderTexture>(64, 64);
  cam.Render();
  engine::Texture picture;
  ASSERT_TRUE(renderer().ReadPixels(cam.targetTexture.get(), picture));
  auto at = [&](int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * 64 + x) * 4;
    return glm::vec3(picture.pixels()[i], picture.pixels()[i + 1], picture.pixels()[i + 2]) / 255.0f;
  };
  EXPECT_GT(at(32, 32).b, 0.5f) << "the blue box in the middle";
  EXPECT_GT(at(2, 2).r, 0.9f) << "yellow background at the corner";
  EXPECT_GT(at(2, 2).g, 0.9f);
}

TEST_F(Drawing, SparksBrightenWhereTheyAre) {
  auto& cam = AddCamera({0, 0, -10}, {0, 0, 0});
  cam.clearFlags = engine::CameraClearFlags::SolidColor;
  cam.backgroundColor = {0, 0, 0, 1};
  auto& o = engine::CreateObject("Sparks");
  auto& p = o.AddComponent<engine::ParticleSystem>();
  p.playOnAwake = false;
  p.blend = engine::ParticleBlend::Additive;
  p.look = engine::ParticleLook::Disc;
  p.startSpeedMin = p.startSpeedMax = 0;
  p.startSizeMin = p.startSizeMax = 3;
  p.startColor = p.startColor2 = {1, 0.6f, 0.2f, 1};
  p.shape = engine::ParticleShape::Point;
  p.Play();
  p.Emit(3);
  DrawFrame("sparks");
  const glm::vec3 centre = Mean(kWidth / 2 - 3, kHeight / 2 - 3, kWidth / 2 + 3, kHeight / 2 + 3);
  EXPECT_GT(centre.r, 0.9f);
  EXPECT_LT(Mean(0, 0, 10, 10).r, 0.05f) << "the background stays dark";
}

}  // namespace
