// The show and hide transitions: scripted kinds in 0.02-s ticks of game time, clips, early ends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gui_test_support.h"

namespace gui_testing {
namespace {

// Builds handlers over the recording panel, starts Show or Hide and steps game time, comparing the
// canvas's top-level elements with the origins the handler keeps in oPosition, oEulerAngles and
// oScale. A scripted transition reads its curve at the elapsed time and applies the value to those
// origins, as an offset or, for Zoom, as a factor. Meanwhile the status goes from Showing to
// Showed, or from Hiding to Hidden. The panel's hooks land in the shared Calls() list, which tells
// a finished transition from one that was cut off.
class GuiTransitionTest : public GuiWorld {
 protected:
  // Only prepares the handler; the test still has to call h.Show. The hide side keeps its
  // defaults, so a test that hides with an animation sets hideAnim and hideCurve itself.
  TestHandler& Show(GUIAnimShowHide kind, const engine::AnimationCurve& curve) {
    TestHandler& h = MakeHandler("Prefabs/GUI/Recording", GUIAnimationType::Scripting);
    h.showAnim = kind;
    h.showCurve = curve;
    return h;
  }
};

TEST_F(GuiTransitionTest, MoveHorizontalSlidesInFromOneScreenWidthToTheRight) {
  engine::Screen::SetSize(1080, 1920);
  TestHandler& h = Show(GUIAnimShowHide::MoveHorizontal, engine::AnimationCurve::Linear(0, 1, 0.5f, 0));
  ASSERT_TRUE(h.Show({}));
  auto elements = TopLevel(h);
  // A, B and C count, C although it is inactive; NotUI has no RectTransform and Inner is nested
  // deeper. The loops below use the same index for oPosition, so another count has to stop the
  // test here.
  ASSERT_EQ(elements.size(), 3u);
  for (std::size_t i = 0; i < elements.size(); ++i) {
    EXPECT_EQ(elements[i]->localPosition(), h.oPosition[i] + glm::vec3(1080, 0, 0));
  }
  EXPECT_EQ(h.status, GUIStatus::Showing);
  // Half of the curve is left, so the offset is near 0.5 * 1080 = 540. One tick of 0.02 s moves an
  // element by about 43, and the range of 400 to 700 leaves room for several.
  StepSeconds(0.25);
  const float x = elements[0]->localPosition().x - h.oPosition[0].x;
  EXPECT_GT(x, 400);
  EXPECT_LT(x, 700);
  StepSeconds(0.22);
  EXPECT_EQ(h.status, GUIStatus::Showing);  // not before about half a second
  StepSeconds(0.1);
  EXPECT_EQ(h.status, GUIStatus::Showed);
  for (std::size_t i = 0; i < elements.size(); ++i) EXPECT_EQ(elements[i]->localPosition(), h.oPosition[i]);
}

TEST_F(GuiTransitionTest, EachKindWritesItsOwnChannelAndEndsOnTheOrigin) {
  engine::Screen::SetSize(1080, 1920);
  struct Case {
    GUIAnimShowHide kind;
    glm::vec3 firstOffset;  // at v = 1 (position or degrees); Zoom starts at the origin scale
  };
  for (const Case& c : {Case{GUIAnimShowHide::MoveVertical, {0, 1920, 0}}, Case{GUIAnimShowHide::RotateX, {90, 0, 0}},
                        Case{GUIAnimShowHide::RotateY, {0, 90, 0}}, Case{GUIAnimShowHide::RotateZ, {0, 0, 90}},
                        Case{GUIAnimShowHide::Zoom, {}}}) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    TestHandler& h = Show(c.kind, engine::AnimationCurve::Linear(0, 1, 0.3f, 0));
    h.Show({});
    // Element 1 is B, whose template sets no rotation, so its angles can be compared with
    // firstOffset without adding an origin.
    engine::Transform* b = TopLevel(h)[1];
    if (c.kind == GUIAnimShowHide::MoveVertical) {
      EXPECT_EQ(b->localPosition(), h.oPosition[1] + c.firstOffset);
    } else if (c.kind == GUIAnimShowHide::Zoom) {
      // The curve value multiplies the origin scale, and at 1 that leaves the scale unchanged.
      EXPECT_EQ(b->localScale(), h.oScale[1]);
    } else {
      const glm::vec3 e = b->localEulerAngles();
      EXPECT_NEAR(glm::length(e - c.firstOffset), 0.0f, 1e-3f);
    }
    StepSeconds(0.4);
    EXPECT_EQ(h.status, GUIStatus::Showed);
    EXPECT_EQ(b->localPosition(), h.oPosition[1]);
    EXPECT_NEAR(glm::length(b->localEulerAngles() - h.oEulerAngles[1]), 0.0f, 1e-3f);
    EXPECT_EQ(b->localScale(), h.oScale[1]);
  }
}

TEST_F(GuiTransitionTest, ZoomFromZeroStartsEveryElementAtZeroScale) {
  TestHandler& h = Show(GUIAnimShowHide::Zoom, engine::AnimationCurve::Linear(0, 0, 0.3f, 1));
  h.Show({});
  // C's origin scale of 2 becomes 2 * 0 = 0 here and 2 * 1 = 2 at the end of the curve.
  for (engine::Transform* t : TopLevel(h)) EXPECT_EQ(t->localScale(), glm::vec3(0.0f));
  StepSeconds(0.4);
  auto elements = TopLevel(h);
  EXPECT_EQ(elements[2]->localScale(), glm::vec3(2.0f));  // the inactive element's origin, restored
}

TEST_F(GuiTransitionTest, ACurveStartingLateLastsFromItsFirstToItsLastKey) {
  // Keys at 0.2 s and 0.7 s: half a second, evaluated at elapsed 0 .. 0.5 s (held at the first key
  // before 0.2 s).
  engine::Screen::SetSize(1000, 1000);
  TestHandler& h = Show(GUIAnimShowHide::MoveHorizontal, engine::AnimationCurve::Linear(0.2f, 1, 0.7f, 0));
  h.Show({});
  engine::Transform* a = TopLevel(h)[0];
  StepSeconds(0.15);
  EXPECT_EQ(a->localPosition().x - h.oPosition[0].x, 1000.0f);
  // At 0.43 the line has fallen to 1 - 0.23 / 0.5 = 0.54, an offset of about 540. Even at elapsed
  // 0.5 the curve still reads 0.4, which is why the offset stays above 400 for as long as the show
  // runs.
  StepSeconds(0.3);  // elapsed ~0.45: curve read at 0.43 or so
  EXPECT_EQ(h.status, GUIStatus::Showing);
  EXPECT_GT(a->localPosition().x - h.oPosition[0].x, 400.0f);
  // Elapsed is now about 0.55 s: past the half second between the keys, though short of the last
  // key's own time of 0.7 s.
  StepSeconds(0.1);
  EXPECT_EQ(h.status, GUIStatus::Showed);
}

TEST_F(GuiTransitionTest, ACurveWithoutTwoKeysLeavesTheTransitionUnfinished) {
  // A single key spans no time between first and last, so the transition gets no length to run
  // for.
  TestHandler& h = Show(GUIAnimShowHide::MoveHorizontal, engine::AnimationCurve({{0, 1, 0, 0}}));
  h.hideAnim = GUIAnimShowHide::Zoom;  // no hide curve at all
  h.Show({});
  StepSeconds(1);
  EXPECT_EQ(h.status, GUIStatus::Showing);
  EXPECT_THAT(Calls(), ::testing::ElementsAre("Show(0) active=1", "OnBeginShowing"));
  Calls().clear();
  // Hide takes over from a show that never finished. The panel's own Hide is missing from the
  // calls because it waits for the transition to end, and so the object stays active.
  h.Hide({});
  StepSeconds(1);
  EXPECT_EQ(h.status, GUIStatus::Hiding);
  EXPECT_THAT(Calls(), ::testing::ElementsAre("OnBeginHidding"));
  EXPECT_TRUE(h.guiObject->activeSelf());
}

TEST_F(GuiTransitionTest, ElementsAddedSinceCreationSkipTheAnimation) {
  TestHandler& h = Show(GUIAnimShowHide::MoveHorizontal, engine::AnimationCurve::Linear(0, 1, 0.5f, 0));
  // Init creates the panel ahead of Show, so the child added next has no recorded origin. The
  // animation is then skipped for the whole panel, not just for Late: A sits on its origin and the
  // status is Showed without a single tick.
  ASSERT_TRUE(h.Init());
  h.guiCanvas->sceneObject().CreateChild("Late").AddComponent<engine::RectTransform>();
  h.Show({});
  EXPECT_EQ(h.status, GUIStatus::Showed);
  EXPECT_EQ(TopLevel(h)[0]->localPosition(), h.oPosition[0]);
}

TEST_F(GuiTransitionTest, HidingDuringAShowRunsTheHideFromItsOwnFirstValue) {
  engine::Screen::SetSize(1000, 1000);
  TestHandler& h = Show(GUIAnimShowHide::MoveHorizontal, engine::AnimationCurve::Linear(0, 1, 0.5f, 0));
  h.hideAnim = GUIAnimShowHide::MoveVertical;
  h.hideCurve = engine::AnimationCurve::Linear(0, 0.5f, 0.5f, 1);
  h.Show({});
  StepSeconds(0.2);
  // The show still has an x offset of about 600 here (1 - 0.2 / 0.5 = 0.6). Hide drops it within
  // the call and writes the origin plus 0.5 * 1000 vertically.
  h.Hide({});
  engine::Transform* a = TopLevel(h)[0];
  EXPECT_EQ(a->localPosition(), h.oPosition[0] + glm::vec3(0, 500, 0));
  StepSeconds(0.6);
  EXPECT_EQ(h.status, GUIStatus::Hidden);
  EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "OnEndShowing"), 0);
  // The hide curve ends at 1, a full screen height away, yet the elements are back on their
  // origins once the panel is hidden.
  EXPECT_EQ(a->localPosition(), h.oPosition[0]);
}

TEST_F(GuiTransitionTest, ClipsPlayThroughThePanelsPlayerForTheirLength) {
  // The template has to be written before MakeHandler, which loads it by path.
  assets_.Write("Prefabs/GUI/Clipped.json", R"({
    "name": "Clipped",
    "components": [{"type": "RectTransform"}, {"type": "Canvas"}, {"type": "ClipPlayer"},
                   {"type": "gui_testing::RecordingPanel", "animController": {"object": "", "component": "ClipPlayer"}}],
    "children": [{"name": "B", "components": [{"type": "RectTransform"}]}]
  })");
  TestHandler& h = MakeHandler("Prefabs/GUI/Clipped", GUIAnimationType::AnimationClip);
  auto clip = std::make_shared<engine::AnimationClip>();
  clip->length = 0.3f;
  engine::ClipCurve curve;
  curve.path = "B";
  curve.property = engine::ClipProperty::Scale;
  curve.curve = engine::AnimationCurve::Linear(0, 0, 0.3f, 3);
  clip->curves.push_back(curve);
  h.showAnimClip = clip;  // no hide clip: the hide completes at once
  h.Show({});
  engine::ClipPlayer* player = Panel(h)->animController.get();
  ASSERT_NE(player, nullptr);
  // The handler adds its clip to the panel's player under the name of its own field.
  EXPECT_EQ(player->GetClip("showAnimClip"), clip);
  EXPECT_TRUE(player->IsPlaying("showAnimClip"));
  EXPECT_EQ(h.status, GUIStatus::Showing);
  StepSeconds(0.25);
  EXPECT_EQ(h.status, GUIStatus::Showing);
  StepSeconds(0.1);
  EXPECT_EQ(h.status, GUIStatus::Showed);
  // B is the only child in this template, so it is element 0; the clip leaves it at the curve's
  // last value.
  EXPECT_NEAR(TopLevel(h)[0]->localScale().x, 3.0f, 1e-3f);
  h.Hide({});
  EXPECT_EQ(h.status, GUIStatus::Hidden);
}

TEST_F(GuiTransitionTest, ShowStartsAutoPlayAnimationsAndHideEndsThem) {
  // A direct transition still runs the routine (a handler without animation shows in one step
  // of its own and starts nothing).
  TestHandler& h = MakeHandler("Prefabs/GUI/Recording", GUIAnimationType::Scripting);
  // The panel must exist before Show so that the animations can be attached to its children.
  // Components added to A and B do not change the number of top-level elements.
  ASSERT_TRUE(h.Init());
  auto& label = h.guiObject->FindChild("B")->AddComponent<engine::TextLabel>();
  auto& anim = label.sceneObject().AddComponent<GUIAnimation>();
  anim.autoPlay = true;
  anim.animType = GUIAnimType::ScrollInt;
  anim.toInt = 50;
  anim.textBox = &label;
  anim.animCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  auto& idle = h.guiObject->FindChild("A")->AddComponent<GUIAnimation>();
  idle.animType = GUIAnimType::Zoom;
  idle.animCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  h.Show({});
  EXPECT_TRUE(anim.isPlaying());
  EXPECT_FALSE(idle.isPlaying());
  StepSeconds(0.3);
  EXPECT_NE(label.text, "50");
  // The scroll has run for only 0.3 s of its 1 s curve. Hide does not just stop it but puts it on
  // its final value.
  h.Hide({});
  EXPECT_FALSE(anim.isPlaying());
  EXPECT_EQ(label.text, "50");
}

}  // namespace
}  // namespace gui_testing
