// Animation curves against hand-computed Hermite values; controllers' transitions and normalised
// time; the clip player.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/anim_assets.h"
#include "engine/anim/animator.h"
#include "engine/anim/curve.h"
#include "support/temp_assets.h"
#include "support/test_world.h"

namespace {

using engine::AnimationCurve;
using nlohmann::json;

TEST(Curve, IsCubicHermiteBetweenKeysAndHeldOutside) {
  // Each key holds time, value, in tangent and out tangent, so this segment leaves with slope 2
  // and arrives with slope -1 over dt = 2. At time 1, s is 0.5 and the sum is 0.125 * 2 * 2 + 0.5
  // * 4 + 0.125 * 2 * 1 = 0.5 + 2 + 0.25 = 2.75.
  const AnimationCurve c({{0, 0, 0, 2}, {2, 4, -1, 0}});
  // h00 v0 + h10 dt m0 + h01 v1 + h11 dt m1, worked by hand for s = 0.25 and s = 0.5.
  EXPECT_NEAR(c.Evaluate(0.5f), 1.28125f, 1e-6f);
  EXPECT_NEAR(c.Evaluate(1.0f), 2.75f, 1e-6f);
  // The ends are compared exactly, not nearly: a key's own time has to return its stored value,
  // and times outside the keys return the nearest end value instead of extrapolating the slope.
  EXPECT_EQ(c.Evaluate(0), 0.0f);
  EXPECT_EQ(c.Evaluate(2), 4.0f);
  EXPECT_EQ(c.Evaluate(-5), 0.0f);
  EXPECT_EQ(c.Evaluate(9), 4.0f);
  // A curve without keys has nothing to hold, so it gives 0.
  EXPECT_EQ(AnimationCurve().Evaluate(1), 0.0f);
}

TEST(Curve, LinearConstantStepsAndKeyOrder) {
  // Arguments are start time, start value, end time, end value. 0.45 lies midway between 0.2 and
  // 0.7, so the value is midway between 1 and 0.
  const AnimationCurve line = AnimationCurve::Linear(0.2f, 1, 0.7f, 0);
  EXPECT_NEAR(line.Evaluate(0.45f), 0.5f, 1e-6f);
  EXPECT_NEAR(line.endTime() - line.startTime(), 0.5f, 1e-6f);
  AnimationCurve step;
  // An infinite out tangent turns the segment after the key into a step: from time 1 the curve
  // stays at 5 and does not blend towards the 7 at time 2.
  step.AddKey({1, 5, 0, INFINITY});
  step.AddKey({0, 2, 0, 0});  // out of order: kept sorted
  step.AddKey({2, 7, 0, 0});
  EXPECT_EQ(step.keys().front().time, 0.0f);
  EXPECT_EQ(step.Evaluate(1.5f), 5.0f);  // held until the next key
  // The sides climb and fall by 2 per second, so the middle key needs a different slope on each
  // side, and both midpoints give 1.
  AnimationCurve zigzag({{0, 0}, {1, 2}, {2, 0}});
  zigzag.MakeLinear();
  EXPECT_NEAR(zigzag.Evaluate(0.5f), 1.0f, 1e-6f);
  EXPECT_NEAR(zigzag.Evaluate(1.5f), 1.0f, 1e-6f);
}

TEST(Curve, ReadsAndWritesJson) {
  AnimationCurve c;
  std::string error;
  ASSERT_TRUE(AnimationCurve::FromJson(json::parse(R"({"keys": [[0, 1], [0.5, 0]], "tangents": "linear"})"),
                                       c, error))
      << error;
  EXPECT_NEAR(c.Evaluate(0.25f), 0.5f, 1e-6f);
  // The round trip is compared exactly at 0.1, away from the segment's midpoint, so a tangent lost
  // or rounded in the written JSON would show up as a different value.
  AnimationCurve back;
  ASSERT_TRUE(AnimationCurve::FromJson(c.ToJson(), back, error));
  EXPECT_EQ(back.Evaluate(0.1f), c.Evaluate(0.1f));
  // A bare array of keys is accepted too, and object keys may be mixed with pairs. JSON has no
  // number for infinity, so the string "inf" stands for a step's out tangent.
  ASSERT_TRUE(AnimationCurve::FromJson(
      json::parse(R"([{"time": 0, "value": 3, "outTangent": "inf"}, [1, 4]])"), c, error));
  EXPECT_EQ(c.Evaluate(0.9f), 3.0f);
  // Errors begin with the path to the faulty element: key 0, then its second entry, the value.
  // With a bare array the path has no "/keys" part.
  EXPECT_FALSE(AnimationCurve::FromJson(json::parse(R"({"keys": [[0, "a"]]})"), c, error));
  EXPECT_EQ(error, "/keys/0/1: expected a number");
  EXPECT_FALSE(AnimationCurve::FromJson(json::parse(R"([{"value": 1}])"), c, error));
  EXPECT_EQ(error, "/0: a key needs a time and a value");
}

// The lengths are picked for 1/60 s frames: Idle1 lasts 60 frames, Idle2 120 and Win 30, and the
// tests below count on that. Roll has no clip on purpose, and Win alone refuses to be entered from
// itself.
const char* kController = R"({
  "parameters": [{"name": "idle1", "type": "trigger"}, {"name": "idle2", "type": "trigger"},
                 {"name": "win", "type": "trigger"}, {"name": "speed", "type": "float"},
                 {"name": "grounded", "type": "bool", "default": true}],
  "defaultState": "Idle1",
  "states": [
    {"name": "Idle1", "clip": {"length": 1, "loop": true,
       "curves": [{"path": "Body", "property": "localPosition.y", "keys": [[0, 0], [1, 1]], "tangents": "linear"}]}},
    {"name": "Idle2", "clip": {"length": 2, "loop": true,
       "curves": [{"path": "Body", "property": "localRotation.z", "keys": [[0, 0], [2, 90]], "tangents": "linear"}]}},
    {"name": "Win", "clip": {"length": 0.5}},
    {"name": "Roll", "speed": 2}
  ],
  "transitions": [
    {"from": "any", "to": "Idle1", "conditions": [{"parameter": "idle1"}]},
    {"from": "any", "to": "Idle2", "conditions": [{"parameter": "idle2"}]},
    {"from": "any", "to": "Win", "conditions": [{"parameter": "win"}], "canTransitionToSelf": false},
    {"from": "Win", "to": "Idle1", "exitTime": 1.0},
    {"from": "Idle1", "to": "Roll", "conditions": [{"parameter": "speed", "mode": "greater", "threshold": 0.5},
                                                  {"parameter": "grounded", "mode": "if"}]}
  ]})";

// Gives each test a fresh Rider with a Body child and an animator running the controller above,
// still in its default state with no frame stepped.
class AnimatorTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    engine::RegisterAnimTypes();
    auto c = std::make_shared<engine::AnimatorController>();
    std::string error;
    // A fatal failure in SetUp makes gtest skip the test body, so a controller that does not parse
    // is reported here and no test goes on to use the null animator.
    ASSERT_TRUE(engine::AnimatorController::FromJson(json::parse(kController), *c, error)) << error;
    rider = &engine::CreateObject("Rider");
    // The child's name has to match the "path" of the curves, which is looked up from the
    // animator's object.
    body = &rider->CreateChild("Body");
    animator = &rider->AddComponent<engine::Animator>();
    animator->SetController(c);
  }
  std::string State() const { return animator->GetCurrentAnimatorStateInfo(0).name; }
  float Normalized() const { return animator->GetCurrentAnimatorStateInfo(0).normalizedTime; }

  engine::SceneObject* rider = nullptr;
  engine::SceneObject* body = nullptr;
  engine::Animator* animator = nullptr;
};

TEST_F(AnimatorTest, NormalisedTimePassesOneWhenTheStateHasPlayedOnce) {
  EXPECT_EQ(State(), "Idle1");
  StepFrames(30);
  EXPECT_NEAR(Normalized(), 0.5f, 1e-4f);
  EXPECT_NEAR(body->transform().localPosition().y, 0.5f, 1e-4f);  // the state's clip plays
  // 66 frames in total make 1.1 s of a one-second clip: normalised time reads 1.1, while the clip
  // itself has wrapped round to 0.1.
  StepFrames(36);
  EXPECT_GT(Normalized(), 1.0f);  // a looping state goes on counting
  EXPECT_NEAR(body->transform().localPosition().y, 0.1f, 1e-3f);
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(1).name, "");  // only layer 0 exists
}

TEST_F(AnimatorTest, TriggersFireTransitionsFromAnyStateAndAreUsedUp) {
  StepFrames(10);
  animator->SetTrigger("idle2");
  StepFrames(1);
  EXPECT_EQ(State(), "Idle2");
  // The frame that takes a transition enters the new state at its start without advancing it. The
  // 60 frames after it are therefore exactly 1 s of Idle2's 2 s, which gives 0.5 and half of the
  // 90 degrees.
  EXPECT_EQ(Normalized(), 0.0f);
  StepFrames(60);
  EXPECT_EQ(State(), "Idle2");  // the trigger did not fire again
  EXPECT_NEAR(Normalized(), 0.5f, 1e-4f);
  EXPECT_NEAR(body->transform().localEulerAngles().z, 45.0f, 0.01f);
  // The same trigger again restarts the state it leads to.
  animator->SetTrigger("idle2");
  // Idle2's transition does not set canTransitionToSelf, so it may lead from Idle2 back into Idle2
  // and time drops from 0.5 to 0.
  StepFrames(1);
  EXPECT_EQ(Normalized(), 0.0f);
}

TEST_F(AnimatorTest, ExitTimeTransitionsWaitForTheStateToPlayThrough) {
  animator->SetTrigger("win");
  StepFrames(1);
  EXPECT_EQ(State(), "Win");
  animator->SetTrigger("win");  // not to itself: the trigger waits
  // Win was entered at time 0, so 29 frames bring its 0.5 s clip to 29/30, just short of the exit
  // time. The next frame reaches 1.0 and leaves in that same frame.
  StepFrames(29);
  EXPECT_EQ(State(), "Win");
  StepFrames(1);
  EXPECT_EQ(State(), "Idle1");
  // One transition is taken per frame here: the frame that left Win ended in Idle1, although the
  // win trigger was already set.
  StepFrames(1);
  EXPECT_EQ(State(), "Win");  // the waiting trigger fires once Win can be entered again
}

TEST_F(AnimatorTest, ConditionsOnFloatsAndBoolsAllHaveToHold) {
  animator->SetFloat("speed", 1.0f);
  // The parameter defaults to true, so it has to be cleared to show that speed above 0.5 is not
  // enough alone.
  animator->SetBool("grounded", false);
  StepFrames(2);
  EXPECT_EQ(State(), "Idle1");
  animator->SetBool("grounded", true);
  StepFrames(1);
  EXPECT_EQ(State(), "Roll");
  // 15 frames are 0.25 s, doubled by the state's speed to 0.5 of the one second.
  StepFrames(15);
  EXPECT_NEAR(Normalized(), 0.5f, 1e-4f);  // state speed 2, a clipless state lasts one second
  // Unlike triggers, floats and bools keep their values after a transition has used them.
  EXPECT_FLOAT_EQ(animator->GetFloat("speed"), 1.0f);
  EXPECT_TRUE(animator->GetBool("grounded"));
}

TEST_F(AnimatorTest, DisablingPausesAndTheControllerSpeedScales) {
  StepFrames(15);
  animator->SetEnabled(false);
  // Disabled frames add nothing and enabling again does not restart the state: 0.25 from before,
  // plus 15 frames at double speed, 0.5, makes 0.75.
  StepFrames(30);
  EXPECT_NEAR(Normalized(), 0.25f, 1e-4f);
  animator->SetEnabled(true);
  animator->speed = 2;
  StepFrames(15);
  EXPECT_NEAR(Normalized(), 0.75f, 1e-4f);
}

TEST_F(AnimatorTest, UnknownNamesAreWarnedAboutAndIgnored) {
  animator->SetTrigger("jump");
  EXPECT_FALSE(animator->Play("Nowhere"));
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "no parameter 'jump'"));
  // Play switches at once; no frame is needed before the new state can be read.
  EXPECT_TRUE(animator->Play("Idle2"));
  EXPECT_EQ(State(), "Idle2");
}

struct BadController {
  const char* json;
  const char* error;
};

// Needs no world, since parsing a controller touches no scene.
class ControllerFaults : public testing::TestWithParam<BadController> {};

TEST_P(ControllerFaults, NameThePlace) {
  engine::AnimatorController c;
  std::string error;
  EXPECT_FALSE(engine::AnimatorController::FromJson(json::parse(GetParam().json), c, error));
  // The whole message is compared, so a change of wording in the parser has to be made in the
  // table as well.
  EXPECT_EQ(error, GetParam().error);
}

// Each row breaks one rule in otherwise valid JSON, and the path in the message leads to the part
// at fault, such as the second row's "to", which names a state that is not declared.
INSTANTIATE_TEST_SUITE_P(
    Table, ControllerFaults,
    testing::Values(
        BadController{R"({"states": []})", "/states: expected an array of at least one state"},
        BadController{
            R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})",
            "/transitions/0/to: no state 'B'"},
        BadController{R"({"states": [{"name": "A"}], "transitions": [{"from": "any", "to": "A"}]})",
                      "/transitions/0: a transition needs conditions or an exit time"},
        BadController{R"({"parameters": [{"name": "t", "type": "trigger"}], "states": [{"name": "A"}],
                          "transitions": [{"from": "any", "to": "A", "conditions": [{"parameter": "t", "mode": "less"}]}]})",
                      "/transitions/0/conditions/0/mode: 'less' does not apply to parameter 't'"},
        BadController{R"({"states": [{"name": "A", "clip": {"curves": [{"property": "colour.r"}]}}]})",
                      "/states/0/clip/curves/0/property: expected localPosition, localRotation or localScale "
                      "with .x, .y or .z"}));

TEST_F(AnimatorTest, TheClipPlayerPlaysClipsByNameForTheirLength) {
  testing_support::TempAssets assets;
  assets.Write("Animations/Show.json", R"({"asset": "AnimationClip", "length": 0.5,
      "curves": [{"path": "Panel", "property": "localScale.x", "keys": [[0, 0.7], [0.5, 1]], "tangents": "linear"}]})");
  auto clip = engine::AnimAssets::LoadClip("Animations/Show");
  ASSERT_NE(clip, nullptr);
  auto& ui = engine::CreateObject("UI");
  auto& panel = ui.CreateChild("Panel");
  auto& player = ui.AddComponent<engine::ClipPlayer>();
  player.clip = clip;
  // The clip is registered under a name of its own, unrelated to its file name, and Play looks it
  // up by that name.
  player.AddClip(clip, "showAnimClip");
  EXPECT_FALSE(player.Play("hideAnimClip"));
  ASSERT_TRUE(player.Play("showAnimClip"));
  EXPECT_FLOAT_EQ(player.length(), 0.5f);
  // Play applies the first pose immediately, so the panel does not show its old scale until the
  // next frame.
  EXPECT_NEAR(panel.transform().localScale().x, 0.7f, 1e-6f);
  StepFrames(15);
  EXPECT_TRUE(player.IsPlaying("showAnimClip"));
  EXPECT_NEAR(panel.transform().localScale().x, 0.85f, 1e-4f);
  EXPECT_EQ(panel.transform().localScale().y, 1.0f);  // channels the clip leaves alone stay
  // 30 frames reach the 0.5 s length: the player stops but leaves the last pose, 1.0, in place.
  StepFrames(15);
  EXPECT_FALSE(player.isPlaying());
  EXPECT_NEAR(panel.transform().localScale().x, 1.0f, 1e-5f);
}

}  // namespace
