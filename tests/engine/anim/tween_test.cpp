// Tweens stepped through real frames (1/60 s each): values at chosen times, loops, yoyo, delays,
// sequences, time kinds, and lifetime with their targets.
#include "engine/anim/tween.h"

#include <gtest/gtest.h>

#include "engine/math/euler.h"
#include "support/test_world.h"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Tweens;

// Steps tweens through a simulated world and compares the moved values with ones worked out by
// hand. Tests start tweens through the factory functions of Tweens, then advance time with
// Seconds, which turns a time into a whole number of frames; values are read only between such
// steps. Callbacks capture locals by reference, which works because the frames that run them are
// stepped inside the test body. TweenSystem is shared by the tweens, so its count shows whether
// finished or orphaned ones were dropped.
class TweenTest : public testing_support::TestWorld {
 protected:
  engine::SceneObject& Make(const char* name) { return engine::CreateObject(name); }
  // Frames are 1/60 s; a whole number of frames avoids rounding the times asked for.
  void Seconds(double s) { StepFrames(static_cast<int>(s * 60 + 0.5)); }
};

// The rise's callback starts the fall, so the second tween is made while the first is completing,
// at frame 18. Halfway up, out-cubic gives 1 - 0.5^3 = 0.875, so y is 2.625. The fall passes the
// same height at its half time, because in-cubic has then covered only 0.125 of the way down.
TEST_F(TweenTest, ACoinBodyRisesAndFallsBackThenGoes) {
  auto& coin = Make("Coin");
  auto& body = coin.CreateChild("Body");
  int destroyed = 0;
  Tweens::MoveLocalY(body.transform(), 3.0f, 0.3f)->SetEase(Ease::OutCubic).OnComplete([&] {
    Tweens::MoveLocalY(body.transform(), 0.0f, 0.3f)->SetEase(Ease::InCubic).OnComplete([&] {
      ++destroyed;
      engine::Destroy(&coin);
    });
  });
  Seconds(0.15);
  EXPECT_NEAR(body.transform().localPosition().y, 3 * (1 - 0.125f), 1e-4f);  // out-cubic at half time
  Seconds(0.15);
  EXPECT_NEAR(body.transform().localPosition().y, 3.0f, 1e-5f);
  Seconds(0.15);
  EXPECT_NEAR(body.transform().localPosition().y, 3 * (1 - 0.125f), 1e-4f);  // in-cubic down from 3
  EXPECT_EQ(destroyed, 0);
  // The reference has to be taken while the coin still exists. After the next nine frames the
  // plain variable dangles, and only the reference may still be asked.
  engine::Ref<engine::SceneObject> ref(&coin);
  Seconds(0.15);
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(engine::TweenSystem::Get().count(), 0u);
}

// Out-quad at half time covers 1 - 0.5^2 = 0.75 of the way, so from 2 to 10 the value is 8. A
// start read when the tween was made would give 7.5 instead.
TEST_F(TweenTest, TheDefaultEasingIsOutQuadAndTheStartIsTakenWhenTheTweenStarts) {
  auto& o = Make("O");
  auto tween = Tweens::MoveX(o.transform(), 10.0f, 1.0f);
  o.transform().SetPosition({2, 0, 0});  // moved before the tween's first frame: that is its start
  Seconds(0.5);
  EXPECT_NEAR(o.transform().position().x, 2 + 8 * 0.75f, 1e-4f);
  EXPECT_TRUE(tween->active());
  Seconds(0.5);
  EXPECT_FALSE(tween->active());
  EXPECT_FLOAT_EQ(o.transform().position().x, 10.0f);
}

// One row of the loop table, for a linear tween of local x from 0 to 10 in 1 s. The loops field
// counts whole runs, with -1 for no end; at is the time in seconds when expected and done are
// checked.
struct LoopCase {
  const char* name;
  int loops;
  LoopType type;
  double at;
  float expected;
  bool done;
};

class TweenLoops : public TweenTest, public testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoops, RepeatOrGoBackAndForth) {
  auto& o = Make("O");
  int completed = 0;
  auto tween = Tweens::MoveLocalX(o.transform(), 10.0f, 1.0f);
  tween->SetEase(Ease::Linear).SetLoops(GetParam().loops, GetParam().type).OnComplete([&] { ++completed; });
  Seconds(GetParam().at);
  EXPECT_NEAR(o.transform().localPosition().x, GetParam().expected, 1e-3f);
  EXPECT_EQ(tween->active(), !GetParam().done);
  // Completion is called once after the last run, not once per run, and not again when time goes
  // on past the end.
  EXPECT_EQ(completed, GetParam().done ? 1 : 0);
}

// In a yoyo every second run goes backwards: at 1.25 s the second run is a quarter of the way
// back, which gives 7.5. Two runs therefore end at 0 and three at 10. The endless case is halfway
// through its 102nd run after 6090 frames.
INSTANTIATE_TEST_SUITE_P(
    Table, TweenLoops,
    testing::Values(LoopCase{"restart_mid_second", 3, LoopType::Restart, 1.5, 5.0f, false},
                    LoopCase{"restart_later", 3, LoopType::Restart, 2.25, 2.5f, false},
                    LoopCase{"restart_done", 3, LoopType::Restart, 3.5, 10.0f, true},
                    LoopCase{"yoyo_going_back", 2, LoopType::Yoyo, 1.25, 7.5f, false},
                    LoopCase{"yoyo_done_at_start", 2, LoopType::Yoyo, 2.5, 0.0f, true},
                    LoopCase{"yoyo_odd_ends_at_end", 3, LoopType::Yoyo, 3.5, 10.0f, true},
                    LoopCase{"forever", -1, LoopType::Yoyo, 101.5, 5.0f, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The first 30 frames are used up by the delay. The next 15 are a quarter of the linear move, 4 *
// 0.25 = 1.
TEST_F(TweenTest, ADelayHoldsTheStart) {
  auto& o = Make("O");
  Tweens::MoveLocalZ(o.transform(), 4.0f, 1.0f)->SetEase(Ease::Linear).SetDelay(0.5f);
  Seconds(0.5);
  EXPECT_NEAR(o.transform().localPosition().z, 0.0f, 1e-4f);
  Seconds(0.25);
  EXPECT_NEAR(o.transform().localPosition().z, 1.0f, 1e-4f);
}

TEST_F(TweenTest, SnappingKeepsWholeNumbers) {
  auto& o = Make("O");
  Tweens::MoveLocal(o.transform(), {10, 10, 10}, 1.0f)->SetEase(Ease::Linear).SetSnapping(true);
  // 20 frames bring the linear value to 10 * 20 / 60 = 3.33, which snapping rounds to 3 on each
  // axis.
  Seconds(1.0 / 3.0);
  const glm::vec3 p = o.transform().localPosition();
  EXPECT_EQ(p, glm::round(p));
  EXPECT_EQ(p.x, 3.0f);
}

TEST_F(TweenTest, GameTimeTweensStopWithTheClockRealTimeOnesDoNot) {
  auto& a = Make("A");
  auto& b = Make("B");
  Tweens::MoveLocalX(a.transform(), 1.0f, 1.0f)->SetEase(Ease::Linear);
  Tweens::MoveLocalX(b.transform(), 1.0f, 1.0f)->SetEase(Ease::Linear).SetRealTime(true);
  // The clock is stopped before the first step, so a gets 30 frames without any game time and
  // stays at 0, while b counts real time and reaches 0.5.
  engine().time().timeScale = 0;
  Seconds(0.5);
  EXPECT_FLOAT_EQ(a.transform().localPosition().x, 0.0f);
  EXPECT_NEAR(b.transform().localPosition().x, 0.5f, 1e-4f);
}

// The short way from 350 to 10 is 20 degrees through 0, so the half-time pose is 0; blending the
// plain numbers would pass through 180. Poses are compared by the angle between them because one
// orientation has several Euler forms.
TEST_F(TweenTest, RotationsTakeTheShortWayToTheirEulerAngles) {
  auto& o = Make("O");
  o.transform().SetEulerAngles({0, 350, 0});
  Tweens::Rotate(o.transform(), {0, 10, 0}, 1.0f)->SetEase(Ease::Linear);
  Seconds(0.5);
  EXPECT_NEAR(engine::AngleBetween(o.transform().rotation(), engine::EulerDegrees(0, 0, 0)), 0.0f, 0.05f);
  Seconds(0.5);
  EXPECT_NEAR(engine::AngleBetween(o.transform().rotation(), engine::EulerDegrees(0, 10, 0)), 0.0f, 0.01f);
}

TEST_F(TweenTest, ATweenDiesWithItsTargetWithoutCallbacks) {
  auto& o = Make("O");
  bool completed = false;
  auto tween = Tweens::Scale(o.transform(), 2.0f, 1.0f);
  tween->OnComplete([&] { completed = true; });
  Seconds(0.25);
  engine::Destroy(&o);
  // Steps past the 1 s at which the tween would have completed, so a late callback would show up.
  // The handle stays usable after the system has dropped the tween.
  Seconds(1.0);
  EXPECT_FALSE(tween->active());
  EXPECT_FALSE(completed);
  EXPECT_EQ(engine::TweenSystem::Get().count(), 0u);
}

// Passing true to Kill finishes the tweens instead of freezing them: values jump to their ends and
// completion callbacks run. Both tweens of a count towards the 2, but only the scale has a
// callback.
TEST_F(TweenTest, KillingByTargetReachesOnlyThatTargetsTweens) {
  auto& a = Make("A");
  auto& b = Make("B");
  int completed = 0;
  Tweens::MoveLocalX(a.transform(), 5.0f, 1.0f);
  Tweens::Scale(a.transform(), 3.0f, 1.0f)->OnComplete([&] { ++completed; });
  Tweens::MoveLocalX(b.transform(), 5.0f, 1.0f);
  Seconds(0.25);
  // The scene object stands for its transform too.
  EXPECT_EQ(Tweens::Kill(&a, true), 2);
  EXPECT_EQ(completed, 1);
  EXPECT_FLOAT_EQ(a.transform().localPosition().x, 5.0f);  // completed: at its end
  EXPECT_FALSE(Tweens::IsTweening(&a));
  EXPECT_TRUE(Tweens::IsTweening(&b.transform()));
  // KillAll without completion leaves values where they are, so x must not change from here on,
  // neither jumping to 5 nor moving further.
  const float bx = b.transform().localPosition().x;
  Tweens::KillAll();
  Seconds(0.25);
  EXPECT_FLOAT_EQ(b.transform().localPosition().x, bx);
}

TEST_F(TweenTest, PlainValuesAndMaterialsTweenThroughTheirAccessors) {
  float armX = -15;
  auto tween = Tweens::To<float>([&] { return armX; }, [&](const float& v) { armX = v; }, 15.0f, 0.7f);
  tween->SetEase(Ease::Linear);
  auto veil = std::make_shared<engine::Material>();
  veil->SetColor({0, 0, 0, 1});
  Tweens::Color(veil, {0, 0, 0, 0}, 0.2f)->SetEase(Ease::Linear);
  // This parameter was never set on the material. The 0.5 expected after a fifth of the time is
  // 2.5 * 0.2, so the tween begins from 0.
  Tweens::Float(veil, "_ShineLocation", 2.5f, 0.5f)->SetEase(Ease::Linear);
  Seconds(0.1);
  EXPECT_NEAR(veil->color().a, 0.5f, 1e-4f);
  EXPECT_NEAR(veil->GetFloat("_ShineLocation"), 0.5f, 1e-4f);
  Seconds(0.25);
  EXPECT_NEAR(armX, -15 + 30 * (0.35f / 0.7f), 1e-3f);
  veil.reset();  // the material is gone: its tweens end quietly
  Seconds(0.1);
  // The color tween ended at 0.2 s. The float tween would run until 0.5 s and only 0.45 s have
  // passed, so it ended because the material went, which also shows that a tween doesn't keep its
  // material alive. The one left is the arm's, which lasts 0.7 s.
  EXPECT_EQ(engine::TweenSystem::Get().count(), 1u);
}

// One repetition takes 4 s, two up and two back. The last check is at 46 s, which is 11
// repetitions plus 2 s, so the arm must be at 45 again; an error that grew with each repetition
// would show there.
TEST_F(TweenTest, ALoopingSequenceSwingsAMaceFromItsFirstPose) {
  auto& arm = Make("Arm");
  arm.transform().SetEulerAngles({0, 0, -45});
  auto seq = Tweens::Sequence();
  seq->Append(Tweens::Rotate(arm.transform(), {0, 0, 45}, 2)->SetEase(Ease::InOutCubic));
  seq->Append(Tweens::Rotate(arm.transform(), {0, 0, -45}, 2)->SetEase(Ease::InOutCubic));
  seq->SetLoops(-1);
  // The angle is signed about z, so that -45 and 45 can be told apart.
  auto angle = [&] { return engine::SignedAngle({0, 1, 0}, arm.transform().up(), {0, 0, 1}); };
  Seconds(2);
  EXPECT_NEAR(angle(), 45.0f, 0.01f);
  Seconds(1);
  EXPECT_NEAR(angle(), 0.0f, 0.01f);  // in-out at half time
  Seconds(1);
  EXPECT_NEAR(angle(), -45.0f, 0.01f);
  Seconds(2);
  EXPECT_NEAR(angle(), 45.0f, 0.01f);  // second repetition, from the same first pose
  Seconds(40);
  EXPECT_NEAR(angle(), 45.0f, 0.05f);
  EXPECT_TRUE(seq->active());
}

// PrependInterval is called last but pushes back all the steps already added. The moves therefore
// run from 3.7 to 4.4 s and from 7.9 to 8.6 s, and the cycle lasts 0.2 + 3.5 + 0.7 + 3.5 + 0.7 =
// 8.6 s.
TEST_F(TweenTest, SequenceIntervalsPrependsAndRepetitionsRestartFromTheFirstValues) {
  auto& block = Make("Block");
  int cycles = 0;
  auto seq = Tweens::Sequence();
  seq->AppendInterval(3.5f)
      .Append(Tweens::MoveX(block.transform(), 15, 0.7f)->SetEase(Ease::Linear))
      .AppendInterval(3.5f)
      .Append(Tweens::MoveX(block.transform(), 0, 0.7f)->SetEase(Ease::Linear))
      .AppendCallback([&] { ++cycles; })
      .PrependInterval(0.2f);
  seq->SetLoops(-1);
  EXPECT_FLOAT_EQ(seq->duration(), 8.6f);
  auto x = [&] { return block.transform().position().x; };
  Seconds(3.7);
  EXPECT_NEAR(x(), 0.0f, 1e-3f);
  Seconds(0.35);
  EXPECT_NEAR(x(), 7.5f, 1e-3f);
  Seconds(0.35);
  EXPECT_NEAR(x(), 15.0f, 1e-4f);
  // Goes on from 4.4 to 8.25 s, halfway through the move back from 15 to 0.
  Seconds(8.25 - 4.4);
  EXPECT_NEAR(x(), 7.5f, 1e-3f);
  // Ends at 12.65 s, which is 8.6 + 4.05 and so halfway through the first move again. The callback
  // sits at the end of a cycle, so it has run once.
  Seconds(8.6 - 8.25 + 3.7 + 0.35);
  EXPECT_NEAR(x(), 7.5f, 1e-3f);  // the second cycle, front wait included
  EXPECT_EQ(cycles, 1);
}

TEST_F(TweenTest, TweensMadeInsideAFrameStartOnTheNextOne) {
  struct Starter : engine::Behaviour {
    engine::TweenPtr tween;
    void OnUpdate() override {
      // Made once, during the first frame's update. That frame's time must not count for it, so 30
      // more frames give exactly 0.5 s and not 31/60.
      if (!tween) tween = Tweens::MoveLocalX(transform(), 1.0f, 1.0f);
    }
  };
  auto& o = Make("O");
  auto& s = o.AddComponent<Starter>();
  StepFrames(1);
  ASSERT_TRUE(s.tween);
  EXPECT_FLOAT_EQ(s.tween->elapsed(), 0.0f);
  StepFrames(30);
  EXPECT_NEAR(s.tween->elapsed(), 0.5f, 1e-5f);
}

}  // namespace

namespace {

// Join starts b's move together with the one appended before it, and Insert places the y move at 1
// s. A repetition lasts until the latest end, 2 s, not the 4 s that the three would take in a row.
TEST_F(TweenTest, SequencesRunTweensSideBySideAndCallBackOncePerRepetition) {
  auto& a = Make("A");
  auto& b = Make("B");
  int firstDone = 0;
  auto seq = Tweens::Sequence();
  seq->Append(Tweens::MoveLocalX(a.transform(), 4, 1)->SetEase(Ease::Linear).OnComplete([&] { ++firstDone; }))
      .Join(Tweens::MoveLocalX(b.transform(), 8, 2)->SetEase(Ease::Linear))
      .Insert(1.0f, Tweens::MoveLocalY(a.transform(), 2, 1)->SetEase(Ease::Linear));
  seq->SetLoops(2);
  bool done = false;
  seq->OnComplete([&] { done = true; });
  EXPECT_FLOAT_EQ(seq->duration(), 2.0f);
  Seconds(0.5);
  EXPECT_NEAR(a.transform().localPosition().x, 2.0f, 1e-3f);
  EXPECT_NEAR(b.transform().localPosition().x, 2.0f, 1e-3f);
  Seconds(1.0);
  EXPECT_NEAR(a.transform().localPosition().y, 1.0f, 1e-3f);
  EXPECT_EQ(firstDone, 1);
  Seconds(1.0);  // into the second repetition: back to the first values
  EXPECT_NEAR(a.transform().localPosition().x, 2.0f, 1e-3f);
  EXPECT_NEAR(a.transform().localPosition().y, 0.0f, 1e-3f);
  EXPECT_NEAR(b.transform().localPosition().x, 2.0f, 1e-3f);
  Seconds(1.5);
  EXPECT_TRUE(done);
  EXPECT_EQ(firstDone, 2);
  EXPECT_NEAR(b.transform().localPosition().x, 8.0f, 1e-4f);
}

TEST_F(TweenTest, ASequenceOfADestroyedTargetStopsCleanly) {
  auto& a = Make("A");
  auto seq = Tweens::Sequence();
  // No target of its own: it ends when what it moves is gone.
  seq->Append(Tweens::MoveLocalX(a.transform(), 4, 1)).AppendInterval(1).SetLoops(-1);
  // The sequence loops without end, so only the loss of its target can make it inactive.
  Seconds(0.5);
  engine::Destroy(&a);
  Seconds(1.0);
  EXPECT_FALSE(seq->active());
  EXPECT_EQ(engine::TweenSystem::Get().count(), 0u);
}

// A glide to a world position, a knock-back along world z and a slide along world x that loops
// from its first value all keep their aim when the world moves under them.
TEST_F(TweenTest, WorldPositionTweensMoveTheirStartAndEndWithAWorldShift) {
  auto& camera = Make("Camera");
  auto& rider = Make("Rider");
  auto& block = Make("Block");
  camera.transform().SetPosition({0, 5, 500});
  rider.transform().SetPosition({0, 0, 510});
  Tweens::Move(camera.transform(), {0, 10, 520}, 1.0f)->SetEase(Ease::Linear);
  Tweens::MoveZ(rider.transform(), 505.0f, 1.0f)->SetEase(Ease::Linear);
  auto slide = Tweens::Sequence();
  slide->Append(Tweens::MoveX(block.transform(), 15.0f, 0.5f)->SetEase(Ease::Linear));
  slide->SetLoops(-1);
  // The hat moves in the rider's space, so its end stays at 1 although the world is shifted by -5
  // in y.
  Tweens::MoveLocalY(rider.transform().sceneObject().CreateChild("Hat").transform(), 1.0f, 1.0f);
  Seconds(0.5);
  const glm::vec3 delta{3, -5, -500};
  // The shift comes halfway through the glide, with the camera at y 7.5 and z 510. Both ends of
  // the tween have to move by delta; the checks below take the unshifted path, such as z 515 at
  // 0.75 s, and add delta to it.
  engine().ShiftWorld(delta);
  Seconds(0.25);
  EXPECT_NEAR(camera.transform().position().y, 8.75f - 5, 1e-3f);
  EXPECT_NEAR(camera.transform().position().z, 515.0f - 500, 1e-3f);
  EXPECT_NEAR(rider.transform().position().z, 506.25f - 500, 1e-3f);
  Seconds(0.25);
  EXPECT_NEAR(camera.transform().position().z, 20.0f, 1e-3f);
  EXPECT_NEAR(rider.transform().position().z, 5.0f, 1e-3f);
  // At 1 s the second run of 0.5 s is over and the third begins, at the first x of 0 plus the
  // shift of 3.
  EXPECT_NEAR(block.transform().position().x, 3.0f, 1e-3f)
      << "the slide starts again from its first x, moved";
  Seconds(0.25);
  EXPECT_NEAR(block.transform().position().x, 10.5f, 1e-3f);
  EXPECT_NEAR(rider.transform().Find("Hat")->localPosition().y, 1.0f, 1e-4f) << "local tweens are not moved";
}

}  // namespace
