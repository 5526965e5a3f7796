#include <gtest/gtest.h>

#include <array>

#include "engine/render/file_texture.h"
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

// A renderer faded out of the way: drawn as it is, see-through, or not at all.
TEST_F(Drawing, AFadedRendererShowsWhatIsBehindItAndAtZeroIsNotDrawn) {
  AddSun();
  AddBox("Back", {0, 0, 4}, {6, 6, 1}, {0.1f, 0.8f, 0.2f, 1});
  auto& front = AddBox("Front", {0, 0, 0}, {2, 2, 2}, {0.9f, 0.1f, 0.1f, 1});
  AddBox("Above", {0, 2.0f, 0}, {1, 1, 1}, {0.9f, 0.1f, 0.1f, 1});
  AddCamera({0, 0, -6.0f}, {0, 0, 0});
  auto* renderer = front.GetComponent<engine::MeshRenderer>();
  struct Case {
    float fade;
    float minRed, maxRed;
  };
  float previousGreen = -1;
  for (const Case c : {Case{1.0f, 0.5f, 1.0f}, Case{0.35f, 0.15f, 0.5f}, Case{0.0f, 0.0f, 0.12f}}) {
    SCOPED_TRACE(c.fade);
    renderer->fade = c.fade;
    DrawFrame("faded_box");
    const glm::vec3 centre = Mean(kWidth / 2 - 4, kHeight / 2 - 4, kWidth / 2 + 4, kHeight / 2 + 4);
    EXPECT_GE(centre.r, c.minRed);
    EXPECT_LE(centre.r, c.maxRed);
    EXPECT_GT(centre.g, previousGreen) << "more of the back shows through";
    previousGreen = centre.g;
    // The box above it, of the same mesh and colour, is not faded with it.
    const glm::vec3 above = Mean(kWidth / 2 - 3, kHeight / 2 + 95, kWidth / 2 + 3, kHeight / 2 + 101);
    EXPECT_GT(above.r, above.g + 0.3f);
  }
}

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

namespace {

// An image-sized quad of one colour, through `material` (null = the plain interface shader).
struct Quad : engine::OverlaySource {
  engine::MaterialPtr material;
  engine::TexturePtr texture;
  bool coverage = false;
  Quad() { engine::AddOverlaySource(this); }
  ~Quad() override { engine::RemoveOverlaySource(this); }
  int overlayOrder() const override { return 0; }
  const engine::Camera* overlayCamera() const override { return nullptr; }
  void CollectOverlay(int w, int h, std::vector<engine::OverlayBatch>& out) override {
    engine::OverlayBatch b;
    const glm::vec4 c(0.2f, 0.3f, 0.6f, 1);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    b.vertices = {
        {{0, 0, 0}, {0, 0}, c}, {{fw, 0, 0}, {1, 0}, c}, {{fw, fh, 0}, {1, 1}, c}, {{0, fh, 0}, {0, 1}, c}};
    b.indices = {0, 1, 2, 0, 2, 3};
    b.material = material;
    b.texture = texture;
    b.alphaIsCoverage = coverage;
    out.push_back(std::move(b));
  }
};

using Interface = render_testing::GlWorld;

TEST_F(Interface, TheShineBandSweepsWithShineLocation) {
  Quad quad;
  quad.material = std::make_shared<engine::Material>("Shine");
  auto brightnessAlong = [&](float location) {
    quad.material->SetFloat("_ShineLocation", location);
    DrawFrame();
    // Along the image's diagonal measure: left-bottom corner, middle, top-right corner.
    return std::array<float, 3>{Mean(2, 2, 8, 8).b,
                                Mean(kWidth / 2 - 3, kHeight / 2 - 3, kWidth / 2 + 3, kHeight / 2 + 3).b,
                                Mean(kWidth - 8, kHeight - 8, kWidth - 2, kHeight - 2).b};
  };
  const auto early = brightnessAlong(0.25f);  // band near the start corner
  const auto later = brightnessAlong(0.85f);  // band across the middle
  EXPECT_GT(early[0], later[0] + 0.15f);
  EXPECT_GT(later[1], early[1] + 0.15f);
  const auto rest = brightnessAlong(2.4f);  // past the image: plain colour everywhere
  EXPECT_NEAR(rest[0], 0.6f, 0.05f);
  EXPECT_NEAR(rest[2], 0.6f, 0.05f);
  EXPECT_FALSE(engine::Log::Contains(engine::LogLevel::Error, "Shader"));
}

TEST_F(Interface, TextAtlasesUseRedAsCoverage) {
  Quad quad;
  auto atlas = std::make_shared<engine::Texture>();
  // Left half covered, right half empty; the colour comes from the vertices.
  std::vector<std::uint8_t> px(4 * 2 * 1, 0);
  px[0] = 255;
  px[3] = 255;
  px[7] = 255;  // right texel: red 0, alpha 255 (alpha is ignored for coverage)
  atlas->SetPixels(2, 1, px);
  atlas->filterLinear = false;
  quad.texture = atlas;
  quad.coverage = true;
  auto& cam = AddCamera({0, 0, -5}, {0, 0, 0});
  cam.clearFlags = engine::CameraClearFlags::SolidColor;
  cam.backgroundColor = {0, 0, 0, 1};
  DrawFrame();
  EXPECT_NEAR(Mean(5, 100, 20, 110).b, 0.6f, 0.05f) << "covered: the vertex colour";
  EXPECT_LT(Mean(kWidth - 20, 100, kWidth - 5, 110).b, 0.05f) << "uncovered: the background shows";
}

// A one-colour picture goes to the GPU as coverage and still draws white with its alpha, under
// the plain interface shader and under one with an effect of its own.
TEST_F(Interface, OneColourPicturesDrawWhiteWithTheirAlpha) {
  for (const char* shader : {"", "Shine"}) {
    SCOPED_TRACE(shader);
    Quad quad;
    // Left texel white, right texel clear (and black, as picture tools leave it).
    auto picture = std::make_shared<engine::FileTexture>(2, 1, [](std::vector<std::uint8_t>& rgba) {
      rgba = {255, 255, 255, 255, 0, 0, 0, 0};
      return true;
    });
    picture->filterLinear = false;
    quad.texture = picture;
    if (*shader) {
      quad.material = std::make_shared<engine::Material>(shader);
      quad.material->SetFloat("_ShineLocation", 2.4f);  // the band has passed: plain colour
    }
    auto& cam = AddCamera({0, 0, -5}, {0, 0, 0});
    cam.clearFlags = engine::CameraClearFlags::SolidColor;
    cam.backgroundColor = {0, 0, 0, 1};
    DrawFrame();
    EXPECT_TRUE(picture->coverage());
    EXPECT_NEAR(Mean(5, 100, 20, 110).b, 0.6f, 0.05f) << "the white texel: the vertex colour";
    EXPECT_LT(Mean(kWidth - 20, 100, kWidth - 5, 110).b, 0.05f) << "the clear texel: the background";
  }
  EXPECT_FALSE(engine::Log::Contains(engine::LogLevel::Error, "Shader"));
}

// A picture from a file is decoded for its upload only; once on the GPU it draws without a CPU copy.
TEST_F(Interface, FilePicturesDrawAfterTheirPixelsAreDropped) {
  Quad quad;
  int decodes = 0;
  // Left texel white, right texel black: the quad shows its colour on the left only.
  auto picture = std::make_shared<engine::FileTexture>(2, 1, [&decodes](std::vector<std::uint8_t>& rgba) {
    ++decodes;
    rgba = {255, 255, 255, 255, 0, 0, 0, 255};
    return true;
  });
  picture->filterLinear = false;
  quad.texture = picture;
  auto& cam = AddCamera({0, 0, -5}, {0, 0, 0});
  cam.clearFlags = engine::CameraClearFlags::SolidColor;
  cam.backgroundColor = {0, 0, 0, 1};
  EXPECT_TRUE(picture->pixels().empty());
  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(frame);
    DrawFrame();
    EXPECT_NEAR(Mean(5, 100, 20, 110).b, 0.6f, 0.05f) << "the white texel: the vertex colour";
    EXPECT_LT(Mean(kWidth - 20, 100, kWidth - 5, 110).b, 0.05f) << "the black texel";
    EXPECT_TRUE(picture->pixels().empty()) << "no CPU copy after the upload";
  }
  EXPECT_EQ(decodes, 1) << "uploaded once, not decoded every frame";
}

}  // namespace

namespace {

// After a lost context (a browser's), the renderer is built again on the new one: the same frame
// draws the same picture from the CPU side alone, the file picture read from its file again.
TEST_F(Interface, ARebuiltDeviceDrawsTheSameFrameFromTheCpuSide) {
  int decodes = 0;
  auto picture = std::make_shared<engine::FileTexture>(2, 1, [&decodes](std::vector<std::uint8_t>& rgba) {
    ++decodes;
    rgba = {255, 40, 40, 255, 0, 0, 0, 255};
    return true;
  });
  picture->filterLinear = false;
  AddSun();
  AddBox("Box", {0, 0, 0}, {2, 2, 2}, {0.9f, 0.3f, 0.2f, 1});
  AddBox("Floor", {0, -1.5f, 0}, {8, 1, 8}, {0.3f, 0.8f, 0.3f, 1});
  AddCamera({2.5f, 2.5f, -5.0f}, {0, 0, 0});
  struct Corner : Quad {
    void CollectOverlay(int w, int h, std::vector<engine::OverlayBatch>& out) override {
      Quad::CollectOverlay(w / 4, h / 8, out);  // a small picture in the bottom-left corner
    }
  } corner;
  corner.texture = picture;
  DrawFrame("before_rebuild");
  const std::vector<std::uint8_t> before = pixels_;
  ASSERT_EQ(decodes, 1);
  ASSERT_TRUE(renderer().RebuildDevice());
  DrawFrame("after_rebuild");
  EXPECT_EQ(decodes, 2) << "the picture is read from its file again";
  EXPECT_TRUE(picture->pixels().empty()) << "and let go once on the GPU";
  ASSERT_EQ(pixels_.size(), before.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < before.size(); ++i) differing += std::abs(pixels_[i] - before[i]) > 2 ? 1 : 0;
  EXPECT_EQ(differing, 0u) << "the same frame, the same picture";
  EXPECT_GT(Mean(2, 2, kWidth / 8 - 2, kHeight / 8 - 2).r, 0.15f) << "the corner picture is drawn";
  EXPECT_FALSE(engine::Log::Contains(engine::LogLevel::Error, ""));
}

}  // namespace
