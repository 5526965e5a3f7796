// The test panel from the game's own content, driven through every status and drawn offscreen.
// SKYWHEEL_SAVE_PICTURES=DIR keeps each frame.
#include <gtest/gtest.h>

#include "engine/anim/anim_assets.h"
#include "engine/content/resources.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_types.h"
#include "kestrel/gui/gui_animation.h"
#include "kestrel/gui/gui_handler_base.h"
#include "kestrel/gui/gui_registry.h"
#include "support/gl_world.h"

namespace {

using namespace Kestrel::GUI;

class GuiPanelPictureTest : public render_testing::GlWorld {
 protected:
  void SetUp() override {
    GlWorld::SetUp();
    if (IsSkipped()) return;
    engine::RegisterAnimTypes();
    engine::RegisterUiTypes();
    RegisterGUITypes();
  }
  static bool Near(const glm::vec3& a, const glm::vec3& b, float tolerance = 0.06f) {
    return glm::all(glm::lessThan(glm::abs(a - b), glm::vec3(tolerance)));
  }
  glm::vec3 Centre() const { return Mean(86, 156, 94, 164); }
};

TEST_F(GuiPanelPictureTest, TheTestPanelGoesThroughEveryStatus) {
  engine::Camera& camera = AddCamera({0, 0, -10}, {0, 0, 0});
  camera.clearFlags = engine::CameraClearFlags::SolidColor;
  camera.backgroundColor = {0, 0, 0, 1};
  auto& h = engine::CreateObject("UITestHandler").AddComponent<GUIHandlerBase>();
  h.guiTemplateObj = const_cast<engine::SceneObject*>(engine::Resources::LoadTemplate("Prefabs/GUI/TestPanel"));
  ASSERT_TRUE(h.guiTemplateObj);
  h.guiCamera = &camera;
  h.guiAnimType = GUIAnimationType::Scripting;
  h.showAnim = GUIAnimShowHide::MoveHorizontal;
  h.showCurve = engine::AnimationCurve::Linear(0, 1, 0.5f, 0);
  h.hideAnim = GUIAnimShowHide::Zoom;
  h.hideCurve = engine::AnimationCurve::Linear(0, 1, 0.3f, 0);
  h.hideAction = GUIHideAction::Destroy;
  const glm::vec3 black(0.0f), card(0.98f, 0.96f, 0.90f);

  DrawFrame("gui_0_invalid");
  EXPECT_EQ(h.status, GUIStatus::Invalid);
  EXPECT_TRUE(Near(Centre(), black));

  ASSERT_TRUE(h.Init());
  EXPECT_EQ(h.status, GUIStatus::Ready);
  ASSERT_EQ(h.oPosition.size(), 2u);  // the backdrop and the card

  ASSERT_TRUE(h.Show({}));
  StepSeconds(0.2);
  DrawFrame("gui_1_showing");
  EXPECT_EQ(h.status, GUIStatus::Showing);
  // On its way in from the right: the slide spans one screen width, in canvas units.
  EXPECT_FALSE(Near(Mean(26, 156, 34, 164), card));
  EXPECT_TRUE(Near(Mean(150, 156, 156, 164), card));

  StepSeconds(0.5);
  DrawFrame("gui_2_showed");
  EXPECT_EQ(h.status, GUIStatus::Showed);
  EXPECT_TRUE(Near(Centre(), card));
  EXPECT_TRUE(Near(Mean(26, 156, 34, 164), card));
  EXPECT_FALSE(Near(Mean(2, 156, 10, 164), black, 0.02f));  // the backdrop covers the screen
  auto* coins = h.guiObject->FindChild("Card/Coins")->GetComponent<engine::TextLabel>();
  EXPECT_EQ(coins->text, "100");  // counted up by its auto-play animation

  // The close button, pressed through the interface input, hides the screen.
  GUIHandlerBase* handler = &h;
  h.gui->AddActionToAllButton([handler] { handler->Hide({}); });
  engine::RectTransform* close = h.guiObject->FindChild("Card/Close")->GetComponent<engine::RectTransform>();
  const glm::vec2 at = close->screenRect().center();
  engine::GetUiSystem().input().ProcessPointer(0, at, engine::PointerPhase::Began);
  engine::GetUiSystem().input().ProcessPointer(0, at, engine::PointerPhase::Ended);
  EXPECT_EQ(h.status, GUIStatus::Hiding);
  StepSeconds(0.15);
  DrawFrame("gui_3_hiding");
  EXPECT_TRUE(Near(Mean(64, 156, 70, 164), card));   // a half-size card, still centred
  EXPECT_FALSE(Near(Mean(26, 156, 34, 164), card));  // ... no longer this wide

  StepSeconds(0.2);
  DrawFrame("gui_4_hidden");
  EXPECT_EQ(h.status, GUIStatus::Hidden);
  EXPECT_TRUE(Near(Centre(), black));

  StepSeconds(0.25);
  EXPECT_EQ(h.status, GUIStatus::Invalid);
  EXPECT_FALSE(h.guiObject);

  ASSERT_TRUE(h.Show({}));
  StepSeconds(0.6);
  DrawFrame("gui_5_showed_again");
  EXPECT_EQ(h.status, GUIStatus::Showed);
  EXPECT_TRUE(Near(Centre(), card));
}

}  // namespace
