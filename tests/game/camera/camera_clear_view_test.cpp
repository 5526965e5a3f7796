// Props in the follow camera's way fade on the real stage rig: a hammer's frame between the camera
// and the rider, and a goal gate right in front of the lens, while what is elsewhere, and what
// never opted in, stays whole.
#include "game/camera/camera_clear_view.h"

#include <gtest/gtest.h>

#include "engine/content/resources.h"
#include "engine/render/mesh_renderer.h"
#include "support/stage_world.h"

namespace {

using stage_testing::StageWorld;

class ClearView : public StageWorld {
 protected:
  void SetUp() override {
    StageWorld::SetUp();
    CreateStage();
    StepFrames(2);
    view = camera->GetComponentInChildren<CameraClearView>();
    ASSERT_NE(view, nullptr) << "the stage's camera carries it";
    ASSERT_TRUE(view->target);
  }
  engine::SceneObject& Place(const char* templatePath, const glm::vec3& at) {
    auto prop = engine::Resources::LoadTemplate(templatePath);
    EXPECT_TRUE(prop) << templatePath;
    engine::SceneObject& o = engine::Instantiate(*prop, nullptr, true);
    o.transform().SetPosition(at);
    return o;
  }
  static float FadeOf(engine::SceneObject& prop, const char* part) {
    return prop.FindChild(part)->GetComponent<engine::MeshRenderer>()->fade;
  }
  glm::vec3 Eye() const { return view->transform().position(); }
  glm::vec3 Rider() const { return view->target->position(); }

  CameraClearView* view = nullptr;
};

TEST_F(ClearView, AHammerFrameAcrossTheLineOfSightFadesAndComesBackOnceClear) {
  // The beam (8.2 up in the hammer) halfway along the line from the lens to the rider.
  const glm::vec3 middle = (Eye() + Rider()) * 0.5f;
  engine::SceneObject& inTheWay = Place("Prefabs/Course/Hammer", middle - glm::vec3(0, 8.2f, 0));
  engine::SceneObject& aside = Place("Prefabs/Course/Hammer", middle + glm::vec3(40, -8.2f, 0));
  StepSeconds(0.5);
  EXPECT_FLOAT_EQ(FadeOf(inTheWay, "Beam"), view->fadedAlpha);
  EXPECT_FLOAT_EQ(FadeOf(inTheWay, "PostLeft"), 1.0f) << "the posts stand clear of the line";
  EXPECT_FLOAT_EQ(FadeOf(inTheWay, "Pivot/Head"), 1.0f) << "the hammer itself never fades: it is the danger";
  EXPECT_FLOAT_EQ(FadeOf(aside, "Beam"), 1.0f);

  // Half-way through the fade after one frame, not at once.
  inTheWay.transform().SetPosition(middle + glm::vec3(0, 30, 0));
  StepFrames(1);
  const float leaving = FadeOf(inTheWay, "Beam");
  EXPECT_GT(leaving, view->fadedAlpha);
  EXPECT_LT(leaving, 1.0f);
  StepSeconds(0.5);
  EXPECT_FLOAT_EQ(FadeOf(inTheWay, "Beam"), 1.0f);
}

TEST_F(ClearView, AGateFillingThePictureFadesThoughTheRiderIsInSight) {
  // The crossbar a few units ahead of the lens and above the line down to the rider: the camera
  // gliding on towards a gate.
  const glm::vec3 ahead = Eye() + view->transform().forward() * 7.0f + glm::vec3(0, 1.5f, 0);
  engine::SceneObject& gate = Place("Prefabs/Course/Goal", ahead - glm::vec3(0, 8.2f, 0));
  const engine::Bounds banner = gate.FindChild("Banner")->GetComponent<engine::MeshRenderer>()->worldBounds();
  ASSERT_FALSE(view->AcrossTheLine(Eye(), Rider(), banner.min, banner.max));
  StepSeconds(0.5);
  EXPECT_FLOAT_EQ(FadeOf(gate, "Banner"), view->fadedAlpha);
  EXPECT_FLOAT_EQ(FadeOf(gate, "Stripe"), 1.0f) << "the road's stripe never opted in";

  // Far down the road the same gate is a small thing in the picture and stays whole.
  gate.transform().SetPosition(ahead + view->transform().forward() * 60.0f - glm::vec3(0, 8.2f, 0));
  StepSeconds(0.5);
  EXPECT_FLOAT_EQ(FadeOf(gate, "Banner"), 1.0f);

  // A prop taken away is left whole.
  gate.transform().SetPosition(ahead - glm::vec3(0, 8.2f, 0));
  StepSeconds(0.5);
  gate.FindChild("Banner")->SetActive(false);
  EXPECT_FLOAT_EQ(FadeOf(gate, "Banner"), 1.0f);
}

}  // namespace
