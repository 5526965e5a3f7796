// Coins, revive flags and the goal, touched by the rider (a plain body tagged "Unicycle" with the
// real Unicycle and PlayerView) through real trigger volumes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "course_world.h"
#include "engine/input/haptics.h"
#include "engine/render/particle_system.h"
#include "game/course/coin_view.h"
#include "game/course/goal_view.h"
#include "game/course/revive_point.h"
#include "game/settings/buzz.h"

namespace {

using course_testing::CourseWorld;
using engine::SceneObject;

// Builds pickups by hand with just the parts their scripts use, then teleports bodies into them.
// Real triggers report the touch, so a test must step frames after a move before it looks at the
// result.
class Pickups : public CourseWorld {
 protected:
  // The trigger stays on the root while the visible body is a child, so the hop can be read as the
  // child's local height.
  CoinView& MakeCoin(const glm::vec3& at) {
    auto& o = engine::CreateObject("Coin");
    o.transform().SetPosition(at);
    auto& body = o.CreateChild("Body");
    o.AddComponent<engine::SphereCollider>().isTrigger = true;
    auto& coin = o.AddComponent<CoinView>();
    coin.body = &body;
    return coin;
  }
  // The flag starts tipped over by 80 degrees, and taking it brings the angle to zero. Despite its
  // name, the unicycle field holds this flag child.
  RevivePoint& MakeFlag(const glm::vec3& at) {
    auto& o = MakeTriggerBox("RevivePoint", at, {6, 4, 1});
    auto& flag = o.CreateChild("Flag");
    flag.transform().SetLocalEulerAngles({0, 0, -80});
    auto& point = o.AddComponent<RevivePoint>();
    point.unicycle = &flag;
    return point;
  }
  GoalView& MakeGoal(const glm::vec3& at) {
    auto& o = MakeTriggerBox("Goal", at, {10, 6, 1});
    auto& goal = o.AddComponent<GoalView>();
    for (auto* slot : {&goal.effectGoal1, &goal.effectGoal2, &goal.effectGoal3}) {
      auto& fx = o.CreateChild("Effect").AddComponent<engine::ParticleSystem>();
      // Without this an effect could already be playing by itself, and isPlaying would no longer
      // show that the goal started it.
      fx.playOnAwake = false;
      *slot = &fx;
    }
    return goal;
  }
  // Holds the revive point that flags write to; tests read it back from here to see which flag was
  // taken.
  RoadController& MakeController() {
    return engine::CreateObject("RoadController").AddComponent<RoadController>();
  }
  // Moves a body into place and lets physics see it.
  void Enter(SceneObject& body, const glm::vec3& at) {
    body.transform().SetPosition(at);
    StepFrames(2);
  }
};

TEST_F(Pickups, ACoinHopsAndGoesWithOneSoundEvenWhenTwoRiderCollidersTouchItAtOnce) {
  CoinView& coin = MakeCoin({0, 1.3f, 10});
  // These references turn null when their object is destroyed, so the test can ask about the coin
  // after it is gone; the plain reference cannot be used by then.
  engine::Ref<SceneObject> coinObject = &coin.sceneObject();
  engine::Ref<SceneObject> body = coin.body;
  auto& a = MakeRider({0, 1.3f, 0});
  auto& b = MakeRider({0, 1.3f, -3}, "UnicycleBody");
  StepFrames(1);
  a.transform().SetPosition({0, 1.3f, 10});
  b.transform().SetPosition({0.3f, 1.3f, 10});
  // Both bodies were moved before this single frame, so their touches arrive together and the coin
  // must already count as hit when the second is handled.
  StepFrames(1);
  EXPECT_TRUE(coin.hited);
  EXPECT_EQ(coin.rotateSpeed, CoinView::SPIN_TOUCHED);
  EXPECT_EQ(Played("Coin"), 1);
  StepSeconds(0.3);
  EXPECT_NEAR(body->transform().localPosition().y, 3.0f, 0.15f) << "at the top of the hop";
  // Brings the time since the touch to about 0.65 s, just past a hop that peaks near 0.3 s and
  // lands near 0.6 s.
  StepSeconds(0.33);
  EXPECT_FALSE(coinObject) << "gone once it dropped back";
  EXPECT_EQ(Played("Coin"), 1);
}

TEST_F(Pickups, ASpinningCoinTurnsItsBodyEveryFrame) {
  CoinView& coin = MakeCoin({0, 1.3f, 10});
  StepFrames(10);
  const glm::vec3 e = coin.body->transform().localEulerAngles();
  // Ten frames at about 3 degrees each.
  EXPECT_NEAR(e.z, 30.0f, 0.5f);
}

TEST_F(Pickups, OnlyTheRiderTakesCoinsFlagsAndTheGoal) {
  CoinView& coin = MakeCoin({0, 1.3f, 10});
  RevivePoint& flag = MakeFlag({0, 0, 20});
  GoalView& goal = MakeGoal({0, 0, 30});
  RoadController& roads = MakeController();
  // Parked at x 50, far from the pickups, so the player exists for them to act on but never
  // touches them.
  MakeRider({50, 0, 0});
  for (const char* tag : {"Untagged", "Road", "obstacle"}) {
    SCOPED_TRACE(tag);
    auto& prop = MakeProp({0, 1, 0}, tag);
    for (float z : {10.0f, 20.0f, 30.0f}) Enter(prop, {0, 1.3f, z});
    // Gone at once, so the last tag's prop cannot still be in the goal when the next one is tried.
    engine::DestroyImmediate(&prop);
  }
  EXPECT_FALSE(coin.hited);
  EXPECT_FALSE(roads.revivePoint);
  EXPECT_FALSE(goal.fired());
  EXPECT_EQ(player->gameState, GameState::Prepare);
  // Counts cannot be negative, so a zero sum means that none of the three sounds played.
  EXPECT_EQ(Played("Coin") + Played("TakeRevive") + Played("Brake"), 0);
  (void)flag;
}

TEST_F(Pickups, TheFlagTouchedLastIsTheRevivePoint) {
  RevivePoint& first = MakeFlag({0, 0, 10});
  RevivePoint& second = MakeFlag({0, 0, 30});
  RoadController& roads = MakeController();
  auto& rider = MakeRider({0, 1, 0});
  struct Step {
    float z;
    RevivePoint* expected;
  };
  // Returning to the first flag shows that the latest touch wins, even for a flag that was taken
  // before.
  for (const Step s : {Step{10, &first}, Step{30, &second}, Step{10, &first}}) {
    // Leaves the previous trigger first, so the next move is a new entry.
    Enter(rider, {0, 0, 0});
    Enter(rider, {0, 1, s.z});
    // The controller keeps the transform of the revive point's root, not that of the tipped flag.
    EXPECT_EQ(roads.revivePoint.get(), &s.expected->transform());
  }
  EXPECT_EQ(Played("TakeRevive"), 3);
  StepSeconds(0.6);
  EXPECT_NEAR(glm::length(first.unicycle->transform().localEulerAngles() - glm::vec3(0)), 0.0f, 0.5f)
      << "the flag is raised";
}

// An inactive flag child marks the point as not available: a touch then neither sets the revive
// point nor makes a sound.
TEST_F(Pickups, AFlagWhoseFlagIsHiddenCannotBeTaken) {
  RevivePoint& flag = MakeFlag({0, 0, 10});
  flag.unicycle->SetActive(false);
  RoadController& roads = MakeController();
  Enter(MakeRider({0, 1, 0}), {0, 1, 10});
  EXPECT_FALSE(roads.revivePoint);
  EXPECT_EQ(Played("TakeRevive"), 0);
}

TEST_F(Pickups, TheGoalWinsOnceAndPlaysItsEffectsInTurn) {
  std::vector<int> buzzes;
  engine::Haptics::SetVibrator([&buzzes](int ms) { buzzes.push_back(ms); });
  GoalView& goal = MakeGoal({0, 0, 10});
  auto& rider = MakeRider({0, 1, 0});
  Enter(rider, {0, 1, 10});
  EXPECT_TRUE(goal.fired());
  EXPECT_EQ(buzzes, std::vector<int>{Buzz::kWinMilliseconds});
  EXPECT_EQ(player->gameState, GameState::Finish);
  EXPECT_EQ(player->playerState, PlayerState::Finish);
  EXPECT_EQ(Played("Brake"), 1);
  struct Moment {
    double at;
    bool e1, e2, e3;
  };
  // Enter has already run two frames since the rider was moved, and the moments below count from
  // that move.
  double now = 2.0 / 60.0;
  // Each sample falls between two starts: the first effect begins between 0.75 and 0.85 s, the
  // second by 1.35 s and the third by 1.75 s.
  for (const Moment m : {Moment{0.75, false, false, false}, Moment{0.85, true, false, false},
                         Moment{1.35, true, true, false}, Moment{1.75, true, true, true}}) {
    SCOPED_TRACE(m.at);
    StepSeconds(m.at - now);
    now = m.at;
    EXPECT_EQ(goal.effectGoal1->isPlaying(), m.e1);
    EXPECT_EQ(goal.effectGoal2->isPlaying(), m.e2);
    EXPECT_EQ(goal.effectGoal3->isPlaying(), m.e3);
  }
  // Rolling on through the gate, and rolling back through it after the continue action set
  // Prepare (the segment still stands for a second): no second win.
  Enter(rider, {0, 1, 20});
  Enter(rider, {0, 1, 10});
  // Both states are reset by hand so that a second win would show as Finish again.
  player->gameState = GameState::Prepare;
  player->playerState = PlayerState::Stand;
  Enter(rider, {0, 1, 20});
  Enter(rider, {0, 1, 10});
  EXPECT_EQ(player->gameState, GameState::Prepare);
  EXPECT_EQ(player->playerState, PlayerState::Stand);
  EXPECT_EQ(Played("Brake"), 1);
  EXPECT_EQ(buzzes.size(), 1u) << "one win, one buzz";
  // The next road's own gate still wins.
  GoalView& next = MakeGoal({0, 0, 60});
  Enter(rider, {0, 1, 60});
  EXPECT_TRUE(next.fired());
  EXPECT_EQ(player->gameState, GameState::Finish);
}

TEST_F(Pickups, AGoalDestroyedBeforeItsEffectsPlaysNone) {
  GoalView& goal = MakeGoal({0, 0, 10});
  // The effect is a child of the goal, so this reference must read null once the goal is
  // destroyed.
  engine::Ref<engine::ParticleSystem> fx = goal.effectGoal1;
  Enter(MakeRider({0, 1, 0}), {0, 1, 10});
  // The goal has been won but its first effect is still about 0.8 s away; the two seconds stepped
  // next run past all three start times.
  engine::Destroy(&goal.sceneObject());
  StepSeconds(2.0);  // the delayed calls died with it; nothing crashed
  EXPECT_FALSE(fx);
}

}  // namespace
