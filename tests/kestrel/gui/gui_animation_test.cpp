// The element animation: events, values per kind, both modes, early ends and the mended faults.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <locale>

#include "engine/content/asset_check.h"
#include "gui_test_support.h"

namespace gui_testing {
namespace {

using ::testing::ElementsAre;

// Plays element animations on a small scene object and checks the transform, the label text and
// the order of begin and end events. The bool parameter picks the play mode, so each test in this
// fixture runs once per frame-driven play and once as a routine, and both must give the same
// results except when the object goes inactive. SetUp gives the element a position and scale that
// are easy to recognise and a one-second linear curve, which the timings below rely on. A separate
// fixture checks the asset rule for repeating curves.
class GuiAnimationTest : public GuiWorld, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    GuiWorld::SetUp();
    auto& o = engine::CreateObject("Element");
    o.transform().SetLocalPosition({5, 6, 0});
    o.transform().SetLocalScale({2, 2, 2});
    label_ = &o.AddComponent<engine::TextLabel>();
    anim_ = &o.AddComponent<GUIAnimation>();
    anim_->isPlayRoutine = GetParam();
    anim_->animCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    anim_->AnimationBeginEvent.Subscribe([this] { events_.push_back("begin"); });
    anim_->AnimationEndEvent.Subscribe([this] { events_.push_back("end"); });
  }
  engine::Transform& element() { return anim_->transform(); }
  // Steps until the play is over (or `limit` seconds), collecting every text written.
  std::vector<std::string> Run(double limit = 5) {
    // The starting text is taken before the first step, because starting a scroll has already
    // written its first value.
    std::vector<std::string> texts{label_->text};
    // The limit ends the wait for a play that would go on for ever, such as a loop; 5 seconds
    // covers the three one-second plays used below.
    for (double t = 0; t < limit && anim_->isPlaying(); t += 1.0 / 60) {
      StepFrames(1);
      // Only changes are kept, so neighbouring entries always differ and callers can compare them
      // strictly.
      if (texts.back() != label_->text) texts.push_back(label_->text);
    }
    return texts;
  }

  GUIAnimation* anim_ = nullptr;
  engine::TextLabel* label_ = nullptr;
  std::vector<std::string> events_;
};

TEST_P(GuiAnimationTest, SeveralPlaysFireBeginAndEndInTurnThenPutTheElementBack) {
  anim_->animType = GUIAnimType::MoveHorizontal;
  anim_->moveDistance = 100;
  anim_->playType = GUIAnimPlayType::Several;
  anim_->loopCount = 3;
  anim_->PlayGUIAnimation();
  Run();
  EXPECT_THAT(events_, ElementsAre("begin", "end", "begin", "end", "begin", "end"));
  // isResetPos is left alone here, and the element returns to its start after the last play
  // instead of staying 100 away.
  EXPECT_EQ(element().localPosition(), glm::vec3(5, 6, 0));
}

TEST_P(GuiAnimationTest, SeveralWithNoPlaysOnlyDoesTheFinalAction) {
  anim_->animType = GUIAnimType::MoveVertical;
  anim_->moveDistance = 100;
  anim_->playType = GUIAnimPlayType::Several;
  anim_->loopCount = 0;
  anim_->isResetPos = false;
  anim_->PlayGUIAnimation();
  Run();
  // Begin fires once even with no plays to do, but no end follows it.
  EXPECT_THAT(events_, ElementsAre("begin"));
  // With the reset switched off, this shows that no offset was ever applied, not that one was
  // undone.
  EXPECT_EQ(element().localPosition(), glm::vec3(5, 6, 0));
  EXPECT_FALSE(anim_->isPlaying());
}

TEST_P(GuiAnimationTest, ScrollIntCountsUpAndEndsOnTheTarget) {
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "reversed" : "forwards");
    anim_->toInt = 100;
    anim_->PlayGUIAnimation(GUIAnimType::ScrollInt, label_, {reversed});
    EXPECT_EQ(anim_->animType, GUIAnimType::ScrollInt);
    const auto texts = Run();  // the first text is written inside the start call
    // A one-second count to 100 at 60 frames a second moves by one or two per frame, so ten
    // different texts is a low bar that still rules out a jump straight to the end.
    ASSERT_GE(texts.size(), 10u);
    EXPECT_EQ(texts[0], reversed ? "100" : "0");
    for (std::size_t i = 1; i < texts.size(); ++i) {
      if (reversed) {
        EXPECT_LT(std::stoi(texts[i]), std::stoi(texts[i - 1]));
      } else {
        EXPECT_GT(std::stoi(texts[i]), std::stoi(texts[i - 1]));
      }
    }
    EXPECT_EQ(texts.back(), reversed ? "0" : "100");
  }
}

TEST_P(GuiAnimationTest, ScrollFloatWritesTheShortestFormWithADot) {
  anim_->animType = GUIAnimType::ScrollFloat;
  anim_->textBox = label_;
  anim_->fromFloat = 0;
  // The float nearest 0.1 is not exactly 0.1; the expected text is the fewest digits that read
  // back as the same float, which is also why a third needs eight digits.
  anim_->toFloat = 0.1f;
  anim_->PlayGUIAnimation();
  Run();
  EXPECT_EQ(label_->text, "0.1");
  EXPECT_EQ(GUIAnimation::FormatFloat(1.0f / 3.0f), "0.33333334");
  EXPECT_EQ(GUIAnimation::FormatFloat(100.0f), "100");
  EXPECT_EQ(GUIAnimation::FormatFloat(-2.5f), "-2.5");
  // A machine whose locale writes decimal commas changes nothing.
  struct Comma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
  };
  // The new locale owns the facet and deletes it. The global locale belongs to the whole process,
  // so the previous one must be put back or later tests would run with decimal commas.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Comma));
  EXPECT_EQ(GUIAnimation::FormatFloat(-2.5f), "-2.5");
  std::locale::global(previous);
}

TEST_P(GuiAnimationTest, BlinkShowsForItsShareOfEachPlay) {
  // A share of 0.5 shows the element for the first half of the one-second play: at 0.3 s it has
  // its own scale of 2, at 0.7 s it is scaled to zero, and the end restores 2.
  anim_->PlayGUIAnimation(GUIAnimType::Blink, 0.5f);
  StepSeconds(0.3);
  EXPECT_EQ(element().localScale(), glm::vec3(2.0f));
  EXPECT_EQ(anim_->blinkScale, 1.0f);
  StepSeconds(0.4);
  EXPECT_EQ(element().localScale(), glm::vec3(0.0f));
  Run();
  EXPECT_EQ(element().localScale(), glm::vec3(2.0f));
}

TEST_P(GuiAnimationTest, ZoomScalesByTheFactorTimesOnePlusTheCurve) {
  struct Case {
    float value;
    glm::vec3 scale;
  };
  // From a scale of 2 and a factor of 1, a curve value of 0 gives 2 * 1 * (1 + 0) = 2 and a value
  // of 1 gives 2 * 1 * (1 + 1) = 4.
  for (const Case& c : {Case{0, glm::vec3(2.0f)}, Case{1, glm::vec3(4.0f)}}) {
    anim_->animCurve = engine::AnimationCurve::Constant(0, 0.5f, c.value);
    // Without the reset the final scale stays on the element, so it can be checked after the run;
    // the loop then puts back 2 by hand, or the next case would start from the wrong scale.
    anim_->isResetPos = false;
    anim_->PlayGUIAnimation(GUIAnimType::Zoom, 1.0f);
    StepSeconds(0.2);
    EXPECT_EQ(element().localScale(), c.scale);
    Run();
    EXPECT_EQ(element().localScale(), c.scale);
    element().SetLocalScale(glm::vec3(2.0f));
  }
}

TEST_P(GuiAnimationTest, ACurveWithOneKeyPlaysNothing) {
  anim_->animCurve = engine::AnimationCurve({{0, 1, 0, 0}});
  anim_->PlayGUIAnimation(GUIAnimType::MoveHorizontal, 50.0f);
  EXPECT_FALSE(anim_->isPlaying());
  StepFrames(5);
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(element().localPosition(), glm::vec3(5, 6, 0));
  // Since no play began, forcing the end must not fire an end event either.
  anim_->ForceEndAnim();
  EXPECT_TRUE(events_.empty());
}

TEST_P(GuiAnimationTest, ForceEndAnimJumpsToTheEnd) {
  anim_->ForceEndAnim();  // idle: nothing
  EXPECT_TRUE(events_.empty());
  anim_->playType = GUIAnimPlayType::Loop;
  anim_->isResetPos = false;
  anim_->PlayGUIAnimation(GUIAnimType::RotateZ, 90.0f);
  // This stops halfway through the third one-second turn, near 45 degrees, so reaching 90
  // afterwards must come from the forced jump.
  StepSeconds(2.5);
  EXPECT_TRUE(anim_->isPlaying());
  anim_->ForceEndAnim();
  EXPECT_FALSE(anim_->isPlaying());
  EXPECT_NEAR(element().localEulerAngles().z, 90.0f, 1e-3f);
  EXPECT_EQ(events_.back(), "end");
  // The count is taken after the forced end to show that no later frame starts another loop.
  const auto count = events_.size();
  StepSeconds(0.5);
  EXPECT_EQ(events_.size(), count);
}

TEST_P(GuiAnimationTest, DestinationsOfTheWrongKindOnlySetTheKind) {
  struct Case {
    GUIAnimType type;
    GUIValue dest;
  };
  // Each kind is paired with a value type it does not take: a vector for a distance, a float for a
  // point, an int for a zoom factor, a string for a label. The kind is still recorded, but nothing
  // starts.
  const std::vector<Case> cases = {{GUIAnimType::MoveHorizontal, glm::vec3(1.0f)}, {GUIAnimType::MoveToLocalPos, 3.0f},
                                   {GUIAnimType::Zoom, 2}, {GUIAnimType::ScrollInt, "label"},
                                   {GUIAnimType::Gradient, 1.0f}};
  for (const Case& c : cases) {
    anim_->PlayGUIAnimation(c.type, c.dest);
    EXPECT_EQ(anim_->animType, c.type);
    EXPECT_FALSE(anim_->isPlaying());
  }
  anim_->PlayGUIAnimation(GUIAnimType::MoveToLocalPos, nullptr);
  EXPECT_FALSE(anim_->isPlaying());
  EXPECT_TRUE(events_.empty());
}

TEST_P(GuiAnimationTest, MovesToALocalOrWorldPoint) {
  // The first option is the reversed flag and the second ends up in isResetPos, so the element
  // stays at x = 15 instead of going back to 5.
  anim_->PlayGUIAnimation(GUIAnimType::MoveToLocalPos, glm::vec3(15, 6, 0), {false, false});
  Run();
  EXPECT_EQ(element().localPosition(), glm::vec3(15, 6, 0));
  EXPECT_FALSE(anim_->isResetPos);
}

TEST_P(GuiAnimationTest, ANewPlayStopsTheRunningOneWithoutItsEndEvent) {
  anim_->PlayGUIAnimation(GUIAnimType::MoveHorizontal, 100.0f);
  // Half of a 100-unit move from x = 5 reaches about 55, well clear of the 30 checked at the end.
  StepSeconds(0.5);
  anim_->PlayGUIAnimation(GUIAnimType::MoveHorizontal, 100.0f);
  Run();
  EXPECT_THAT(events_, ElementsAre("begin", "begin", "end"));
  // The second play started where the first had got to, and put the element back there.
  EXPECT_GT(element().localPosition().x, 30.0f);
}

TEST_P(GuiAnimationTest, ALoopOnACurveOfNoLengthKeepsTheGameRunning) {
  // Both keys sit at 0.5, so a play takes no time at all, and a loop that restarted within the
  // same frame would never return.
  anim_->animCurve = engine::AnimationCurve({{0.5f, 0, 0, 0}, {0.5f, 1, 0, 0}});
  anim_->playType = GUIAnimPlayType::Loop;
  anim_->PlayGUIAnimation(GUIAnimType::MoveHorizontal, 10.0f);
  StepSeconds(0.2);
  EXPECT_TRUE(anim_->isPlaying());
  // At 60 frames a second, 0.2 s is about 12 frames; with two events per play that makes some 24,
  // under the limit of 40.
  EXPECT_LT(events_.size(), 40u);  // one play per tick or frame at most
  anim_->ForceEndAnim();
  EXPECT_FALSE(anim_->isPlaying());
}

TEST_P(GuiAnimationTest, AnElementThatGoesInactiveStopsPlayingInRoutineMode) {
  anim_->PlayGUIAnimation(GUIAnimType::MoveHorizontal, 100.0f);
  StepSeconds(0.3);
  anim_->sceneObject().SetActive(false);
  // The inactive time is longer than the whole play, so a play still running afterwards must have
  // stood still meanwhile.
  StepSeconds(1.5);
  anim_->sceneObject().SetActive(true);
  // A routine died with the object; a per-frame play carries on where it was.
  EXPECT_EQ(anim_->isPlaying(), !GetParam());
  Run();
  EXPECT_FALSE(anim_->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(BothModes, GuiAnimationTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Routine" : "PerFrame"; });

// Takes no parameter, so the asset check runs once and not once per play mode.
class GuiAssetCheckTest : public GuiWorld {};

TEST_F(GuiAssetCheckTest, RepeatingCurvesOfNoLengthOnPanelsAreFlagged) {
  // Dot has both keys at 0.3 and so a curve of no length, while Fine spans a full second; the
  // single fault must name Dot.
  assets_.Write("Prefabs/GUI/Spinner.json", R"({"name": "Spinner", "children": [
      {"name": "Dot", "components": [{"type": "Kestrel::GUI::GUIAnimation", "playType": "Loop",
        "animType": "RotateZ", "animCurve": [[0.3, 0], [0.3, 1]]}]},
      {"name": "Fine", "components": [{"type": "Kestrel::GUI::GUIAnimation", "playType": "Loop",
        "animType": "RotateZ", "animCurve": [[0, 0], [1, 1]]}]}]})");
  std::vector<std::string> faults;
  engine::AssetChecks::CheckFile("Prefabs/GUI/Spinner", faults);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_THAT(faults[0], ::testing::HasSubstr("'Dot'"));
  faults.clear();
  engine::AssetChecks::CheckFile("Prefabs/GUI/Recording", faults);
  EXPECT_TRUE(faults.empty());
}

}  // namespace
}  // namespace gui_testing
