/*
 * Builds scene objects from JSON through TemplateLoader and checks what arrives in the cameras and
 * particle systems. Good content must give an object and an empty error list, while a bad entry
 * must give null and an error that names the place. The effect prefabs are also adopted by the
 * scene and played, because loading alone does not show that they emit.
 */
#include <gtest/gtest.h>

#include "engine/content/content_types.h"
#include "engine/content/resources.h"
#include "engine/content/templates.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/register.h"
#include "support/test_world.h"

namespace {

class RenderContent : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    engine::RegisterContentTypes();
    engine::RegisterRenderComponents();
  }
};

TEST_F(RenderContent, EffectsAndCamerasLoadFromTemplates) {
  const auto json = nlohmann::json::parse(R"({
    "name": "Fireworks", "layer": "UI",
    "components": [
      {"type": "Camera", "clearFlags": "SolidColor", "cullingMask": 32, "fieldOfView": 40},
      {"type": "ParticleSystem", "shape": "Sphere", "blend": "Additive", "look": "Disc",
       "bursts": [{"time": 0, "count": 40}, {"time": 0.3, "count": 20}],
       "colorOverLifetime": [{"time": 0, "color": [1, 1, 1, 1]}, {"time": 1, "color": "#ff880000"}]}
    ]})");
  std::vector<std::string> errors;
  auto root = engine::TemplateLoader::Build(json, "Prefabs/Test.json", errors);
  // The message is evaluated only when the assertion fails, so front() is not called on an empty
  // list.
  ASSERT_TRUE(errors.empty()) << errors.front();
  ASSERT_NE(root, nullptr);
  // The JSON gives the layer by name, and "UI" is layer 5.
  EXPECT_EQ(root->layer(), 5);
  auto* cam = root->GetComponent<engine::Camera>();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->clearFlags, engine::CameraClearFlags::SolidColor);
  EXPECT_EQ(cam->cullingMask, 32u);
  auto* p = root->GetComponent<engine::ParticleSystem>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->shape, engine::ParticleShape::Sphere);
  EXPECT_EQ(p->blend, engine::ParticleBlend::Additive);
  ASSERT_EQ(p->bursts.size(), 2u);
  EXPECT_EQ(p->bursts[1].count, 20);
  ASSERT_EQ(p->colorOverLifetime.size(), 2u);
  // The last two hex digits are the alpha, so "#ff880000" is an orange that has faded out
  // completely.
  EXPECT_FLOAT_EQ(p->colorOverLifetime[1].color.a, 0.0f);
}

TEST_F(RenderContent, BadEffectValuesAreReportedWithTheirPlace) {
  const auto json = nlohmann::json::parse(R"({
    "name": "Bad", "components": [{"type": "ParticleSystem", "bursts": [{"time": 0}]}]})");
  std::vector<std::string> errors;
  auto root = engine::TemplateLoader::Build(json, "Prefabs/Bad.json", errors);
  // The burst has a time but no count, and that one bad entry rejects the whole object.
  EXPECT_EQ(root, nullptr);
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.front().find("bursts"), std::string::npos) << errors.front();
}

}  // namespace

namespace {

TEST_F(RenderContent, EveryShippedEffectLoadsAndPlays) {
  for (const char* path : {"Prefabs/Effects/BrakeSmoke", "Prefabs/Effects/HitSparks",
                           "Prefabs/Effects/Fireworks", "Prefabs/Effects/Confetti"}) {
    auto json = engine::Resources::LoadJson(path);
    ASSERT_TRUE(json) << path;
    std::vector<std::string> errors;
    auto root = engine::TemplateLoader::Build(*json, path, errors);
    ASSERT_TRUE(errors.empty()) << path << ": " << errors.front();
    // The scene takes the object over here, so the code below goes through live and no longer
    // through root.
    auto& live = scene().Adopt(std::move(root));
    auto* effect = live.GetComponent<engine::ParticleSystem>();
    ASSERT_NE(effect, nullptr) << path;
    effect->Play();
    StepSeconds(0.3);
    EXPECT_GT(effect->particleCount(), 0) << path;
  }
}

}  // namespace
