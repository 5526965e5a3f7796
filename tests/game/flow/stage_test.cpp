// The stage's lifecycle on the real stage template: creation and wiring, the start of a run from a
// drag, the end of a run, the fall check and the revive, and the next road.
#include <gtest/gtest.h>

#include "brim/core/helper/theater.h"
#include "brim/core/sound/sound_manager.h"
#include "engine/audio/silent_backend.h"
#include "game/data/player_data_manager.h"
#include "engine/math/euler.h"
#include "game/flow/component_extensions.h"
#include "game/flow/game_status.h"
#include "support/stage_world.h"

namespace {

using engine::ScriptedTouch;
using engine::TouchPhase;
using stage_testing::StageWorld;

class Stage : public StageWorld {
 protected:
  std::vector<std::string> MusicPlayed() {
    std::vector<std::string> out;
    for (const auto& e : recordedAudio()->EventsOf(engine::AudioEventKind::Play)) out.push_back(e.clip);
    return out;
  }
  // A finger that touches down, moves once (the drag begins) and stays down.
  void BeginDrag(glm::vec2 at, int finger = 0) {
    // One list per frame. The drag begins with the move and not with the touch, so a drag at (500,
    // 600) is cached as (500, 604).
    Play({{{finger, TouchPhase::Began, at}}, {{finger, TouchPhase::Moved, at + glm::vec2(0, 4)}}});
  }
};

TEST_F(Stage, CreationWiresTheStageAndStartsTheMusicOfTheStage) {
  struct Case {
    std::int32_t stage;
    const char* music;
  };
  for (const Case c : {Case{1, "TitleScreen2"}, Case{2, "TitleScreen1"}, Case{7, "TitleScreen2"}}) {
    SCOPED_TRACE(c.stage);
    // Each case needs a world of its own. Tearing down first keeps the calls paired with the SetUp
    // before the test and the TearDown after it.
    TearDown();
    SetUp();
    // Set before the stage is created, because the music that creation starts goes by this number.
    PlayerDataManagerReference::GetInstance().data.currentStage = c.stage;
    CreateStage();
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(StageView::Instance.get(), stage);
    EXPECT_EQ(stage->playerView.get(), player);
    EXPECT_EQ(stage->cameraView.get(), camera);
    EXPECT_EQ(player->stageView.get(), stage);
    EXPECT_EQ(player->playerState, PlayerState::Stand);
    EXPECT_EQ(player->gameState, GameState::Prepare);
    // The stage hangs under the template cache's root.
    EXPECT_EQ(stage->sceneObject().parent(), Brim::Core::Helper::Theater::theater.get());
    StepFrames(1);
    EXPECT_EQ(Brim::Core::Sound::SoundManager::CurrentMusicID() >= 0, true);
    const auto played = MusicPlayed();
    ASSERT_FALSE(played.empty());
    EXPECT_NE(played.front().find(c.music), std::string::npos) << played.front();
  }
}

}  // namespace

namespace {

TEST_F(Stage, EveryDragBeginStartsTheRunUnlessTheSettingsAreShowed) {
  CreateStage();
  StepFrames(2);
  handler(GUIName::GUI_UISettingHandler).status = Kestrel::GUI::GUIStatus::Showed;
  BeginDrag({300, 300});
  // Nothing starts, nothing is cached, no screen is asked for.
  EXPECT_EQ(player->playerState, PlayerState::Stand);
  EXPECT_EQ(player->gameState, GameState::Prepare);
  EXPECT_EQ(unicycle->cacheFingerPosAngle, glm::vec2(0.0f));
  EXPECT_EQ(unicycle->cacheFingerPosMove, glm::vec2(0.0f));
  EXPECT_TRUE(reports.empty());
  EXPECT_TRUE(handler(GUIName::GUI_UIMainGameHandler).calls.empty());
  // Lifts the finger, so that the next touch is a new drag and not more of the one that was
  // ignored.
  Play({{{0, TouchPhase::Ended, {300, 304}}}});

  handler(GUIName::GUI_UISettingHandler).status = Kestrel::GUI::GUIStatus::Hidden;
  // Nothing is reset between the two runs: the second drag begins while the game is already
  // Started, and it still reports, shows the display and hides the menu once more. That is why the
  // counts equal run.
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    BeginDrag({500, 600});
    EXPECT_EQ(player->playerState, PlayerState::Run);
    EXPECT_EQ(player->gameState, GameState::Started);
    EXPECT_EQ(unicycle->cacheFingerPosAngle, glm::vec2(500, 604));
    ASSERT_EQ(reports.size(), static_cast<std::size_t>(run));
    EXPECT_EQ(reports.back().kind, "started");
    EXPECT_EQ(reports.back().level, "1");
    EXPECT_EQ(handler(GUIName::GUI_UIMainGameHandler).Count(true), run);
    EXPECT_TRUE(handler(GUIName::GUI_UIMainGameHandler).calls.back().parameter.empty());
    EXPECT_EQ(handler(GUIName::GUI_UIMainMenuHandler).Count(false), run);
    Play({{{0, TouchPhase::Ended, {500, 604}}}});
  }
}

TEST_F(Stage, AWonRunFreezesTheRiderThenShowsTheRewardTwoSecondsLater) {
  CreateStage();
  StepFrames(30);  // settles on the road
  player->gameState = GameState::Finish;
  player->WinGame();
  unicycle->StopUnicycle();
  const std::uint32_t upright = engine::kFreezeRotation;
  // At the moment of the stop only the rotation is frozen; the rest follows in timed steps.
  ASSERT_EQ(body->constraints(), upright);
  EXPECT_EQ(player->playerState, PlayerState::Finish);
  struct Moment {
    double at;
    std::uint32_t constraints;
    bool kinematic;
    bool winShown;
  };
  const std::uint32_t frozen = engine::kFreezePositionX | engine::kFreezePositionZ | upright;
  // The moments come in pairs around each change: X and Z freeze between 0.2 and 0.3 seconds, the
  // body turns kinematic between 1.2 and 1.3, and the win screen comes between 1.95 and 2.05.
  const Moment moments[] = {{0.2, upright, false, false},
                            {0.3, frozen, false, false},
                            {1.2, frozen, false, false},
                            {1.3, frozen, true, false},
                            {1.95, frozen, true, false},
                            {2.05, frozen, true, true}};
  double now = 0;
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.at);
    // The table holds times since the win, while StepSeconds takes a duration, so the step from
    // 0.3 to 1.2 is 0.9.
    StepSeconds(m.at - now);
    now = m.at;
    EXPECT_EQ(body->constraints(), m.constraints);
    EXPECT_EQ(body->isKinematic(), m.kinematic);
    EXPECT_EQ(handler(GUIName::GUI_UIResultWinHandler).Count(true), m.winShown ? 1 : 0);
  }
  const auto& win = handler(GUIName::GUI_UIResultWinHandler).calls.back().parameter;
  ASSERT_EQ(win.size(), 1u);
  // The screen gets the same 100 that is reported as the score below.
  EXPECT_EQ(win.GetInt(0), 100);
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back().kind, "finished");
  EXPECT_EQ(reports.back().score, 100);

  // The release keeps him upright and movable again.
  unicycle->ActiveMoveUnicycle();
  EXPECT_FALSE(body->isKinematic());
  EXPECT_EQ(body->constraints(), upright);
}

TEST_F(Stage, AReleaseBeforeTheFreezeEndedStillGetsTheRemainingSteps) {
  CreateStage();
  StepFrames(10);
  unicycle->StopUnicycle();
  StepSeconds(0.1);
  unicycle->ActiveMoveUnicycle();
  StepSeconds(1.3);
  EXPECT_TRUE(body->isKinematic());
  // The mask leaves out the rotation bits, which are not in question here.
  EXPECT_EQ(body->constraints() & (engine::kFreezePositionX | engine::kFreezePositionZ),
            engine::kFreezePositionX | engine::kFreezePositionZ);
}

TEST_F(Stage, ALostRunReportsAndShowsNothing) {
  CreateStage();
  player->LoseGame();
  // Waits past the two seconds after which a win shows its screen, so no call means never and not
  // just not yet.
  StepSeconds(2.1);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].kind, "finished-complete");
  EXPECT_FALSE(reports[0].complete);
  EXPECT_EQ(reports[0].score, 0);
  EXPECT_TRUE(handler(GUIName::GUI_UIResultWinHandler).calls.empty());
}

TEST_F(Stage, AFallMoreThanFiftyBelowTheFinishRevivesAtTheFlagOrTheStart) {
  struct Case {
    const char* name;
    float belowFinish;
    bool flag;
    bool revived;
    // Where the rider is expected after the revive; not read when revived is false.
    glm::vec3 at;
  };
  // The limit itself still counts as on the road: 50 below does nothing, 50.05 revives. Without a
  // flag the place is the road start (0, 0, 0) plus (0, 4, 5). With the flag at (1, 2, 120) it is
  // 2 higher, (1, 4, 120).
  const Case cases[] = {
      {"exactly 50 below is no fall", 50.0f, false, false, {}},
      {"just past 50, no flag: road start + (0, 4, 5)", 50.05f, false, true, {0, 4, 5}},
      {"with a flag: 2 above it", 60.0f, true, true, {1, 2 + 2, 120}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    CreateStage();
    auto& flag = engine::CreateObject("Flag");
    flag.transform().SetPosition({1, 2, 120});
    // The flag object exists in every case, but it counts only once it is the road's revivePoint.
    if (c.flag) RoadController::Instance->revivePoint = &flag.transform();
    HoldRider();  // no gravity between the frames of the check
    StepFrames(1);
    // He is also moved sideways and turned by 70 degrees, so the revive has to restore the
    // rotation as well as the position.
    unicycle->transform().SetPositionAndRotation({3, -c.belowFinish, 50}, engine::EulerDegrees(0, 70, 0));
    StepFrames(1);
    if (!c.revived) {
      EXPECT_EQ(player->playerState, PlayerState::Stand);
      continue;
    }
    EXPECT_EQ(player->playerState, PlayerState::Revive);
    EXPECT_NEAR(glm::distance(unicycle->transform().position(), c.at), 0.0f, 1e-3f);
    EXPECT_NEAR(engine::AngleBetween(unicycle->transform().rotation(), glm::quat(1, 0, 0, 0)), 0.0f, 1e-3f);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_FALSE(body->useGravity());
    EXPECT_EQ(recordedAudio()->EventsOf(engine::AudioEventKind::Play, "TakeRevive").size(), 1u);
    // Held for a second, then dropped back into play.
    StepSeconds(0.9);
    EXPECT_EQ(player->playerState, PlayerState::Revive);
    EXPECT_NEAR(glm::distance(unicycle->transform().position(), c.at), 0.0f, 1e-3f);
    // Now 1.1 seconds after the revive, just past the hold.
    StepSeconds(0.2);
    EXPECT_EQ(player->playerState, PlayerState::Stand);
    EXPECT_FALSE(body->isKinematic());
    EXPECT_TRUE(body->useGravity());
    StepSeconds(0.5);
    // The flags alone would not prove that he falls, so his height is checked as well.
    EXPECT_LT(unicycle->transform().position().y, c.at.y - 0.5f);
  }
}

TEST_F(Stage, TheNextRoadTakesTheRiderAlongInsteadOfDroppingHim) {
  CreateStage(100.0f);
  StepFrames(30);
  PlaceRider({0, 0.7f, 105});  // at the goal of the road he won
  StepFrames(30);
  // With this state a revive can be caused by the loss of the road and not by a fall.
  player->playerState = PlayerState::Finish;  // as the win left it
  // What the next-road build does: the old segment goes, the next one becomes road1.
  auto next = stage_testing::MakeStraightRoad({0, 3, 170}, 120.0f, 100.0f);
  // road1 has to point to the new segment before the old one is destroyed, since the revive takes
  // its place from road1.
  RoadController::Instance->road1 = next.level;
  StepFrames(1);
  EXPECT_EQ(player->playerState, PlayerState::Finish);  // his segment is still there
  engine::Destroy(road.root);
  StepFrames(1);
  EXPECT_EQ(player->playerState, PlayerState::Revive);
  // The new road starts at (0, 3, 170), and adding (0, 4, 5) gives (0, 7, 175).
  EXPECT_NEAR(glm::distance(unicycle->transform().position(), glm::vec3(0, 3 + 4, 175)), 0.0f, 1e-3f);
  // Covers the one-second hold, the drop and the time to settle.
  StepSeconds(2.5);
  EXPECT_EQ(player->playerState, PlayerState::Stand);
  // 0.67 is how high his transform rests above the road surface.
  EXPECT_NEAR(unicycle->transform().position().y, 3 + 0.67f, 0.1f);  // standing on the new road
  EXPECT_NEAR(engine::AngleBetween(unicycle->transform().rotation(), glm::quat(1, 0, 0, 0)), 0.0f, 1.0f);
}

TEST_F(Stage, ANewRoadAheadLeavesARiderOnTheRoadAlone) {
  CreateStage(100.0f);
  StepFrames(30);
  auto next = stage_testing::MakeStraightRoad({0, 0, 170}, 120.0f, 100.0f);
  RoadController::Instance->road1 = next.level;
  StepFrames(2);
  // A segment he is not on goes: nothing happens to him.
  auto other = stage_testing::MakeStraightRoad({0, 0, 400}, 50.0f, 30.0f);
  // The second segment becomes road1 for a frame and is then destroyed, while he stands on the
  // first one. The loss of a former road1 must not be enough for a revive; it has to be the
  // segment under him.
  RoadController::Instance->road1 = other.level;
  StepFrames(1);
  RoadController::Instance->road1 = next.level;
  engine::Destroy(other.root);
  StepFrames(2);
  EXPECT_EQ(player->playerState, PlayerState::Stand);
}

TEST_F(Stage, AfterAWinTheNextRoadStartsWithTheRiderOnIt) {
  // The course's own roads this time.
  stage = &StageFactory::CreateStageView();
  // The stage is not built by CreateStage here, so the fixture's pointers are filled by hand for
  // the helpers that use them.
  player = PlayerView::Instance.get();
  unicycle = Unicycle::Instance.get();
  camera = CameraView::Instance.get();
  body = unicycle->wheelRigidBody.get();
  RoadController& roads = *RoadController::Instance;
  // Plain pointers kept from before the switch. After CreateNextRoad only next is used, as the won
  // road may be gone by then.
  RoadLevel* won = roads.road1.get();
  RoadLevel* next = roads.road2.get();
  ASSERT_TRUE(won && next);
  PlaceRider(won->GetModuleFinishPos() + glm::vec3(0, 1, 0));
  StepFrames(30);
  // The goal.
  player->gameState = GameState::Finish;
  player->WinGame();
  unicycle->StopUnicycle();
  // Past the two-second delay of the win screen, and so also past the last freeze step, which lets
  // the release below hold.
  StepSeconds(2.1);
  ASSERT_EQ(handler(GUIName::GUI_UIResultWinHandler).Count(true), 1);
  // The win screen's continue action.
  PlayerDataManagerReference::GetInstance().data.currentStage += 1;
  player->gameState = GameState::Prepare;
  camera->MoveToNextRoad();
  unicycle->ActiveMoveUnicycle();
  roads.CreateNextRoad();
  unicycle->ChangeHat();
  StepSeconds(1.05);
  // What was road2 has moved up to road1.
  EXPECT_EQ(roads.road1.get(), next);
  EXPECT_EQ(player->playerState, PlayerState::Revive);
  // He is put 2 above the start, the same height as over a flag in the fall test, not at the (0,
  // 4, 5) of a road without one.
  EXPECT_NEAR(glm::distance(unicycle->transform().position(), next->GetStartPos() + glm::vec3(0, 2, 0)), 0.0f, 1e-3f);
  StepSeconds(2.5);
  EXPECT_EQ(player->playerState, PlayerState::Stand);
  EXPECT_NEAR(engine::AngleBetween(unicycle->transform().up(), glm::vec3(0, 1, 0)), 0.0f, 1e-2f);
  EXPECT_LT(glm::distance(unicycle->transform().position(), next->GetStartPos()), 3.0f);
  // The camera is with him again.
  EXPECT_NEAR(glm::distance(camera->transform().position(), camera->goFollow->transform().position() + glm::vec3(0, 5, 0)),
              0.0f, 0.05f);
  // And the next drag drives him.
  BeginDrag({540, 500});
  // The state was set back to Prepare above, so Started can come only from this drag.
  EXPECT_EQ(player->gameState, GameState::Started);
}

// Counts its enable and disable callbacks.
class Toggles : public engine::Behaviour {
 public:
  int enables = 0, disables = 0;
  void OnEnable() override { ++enables; }
  void OnDisable() override { ++disables; }
};

TEST_F(Stage, ComponentExtensionsChangeOnlyWhatDiffersAndSkipWhatIsMissing) {
  auto& o = engine::CreateObject("Thing");
  auto& t = o.AddComponent<Toggles>();
  ComponentExtensions::SetActive(&t, true);
  ComponentExtensions::SetActive(&o, false);
  ComponentExtensions::SetActive(&o, false);
  ComponentExtensions::SetActive(&t, true);
  // Adding the component enables it once. Setting true again changes nothing, the first false
  // disables it, the second false changes nothing, and the last true enables it again: 2 enables
  // and 1 disable.
  EXPECT_EQ(t.enables, 2);
  EXPECT_EQ(t.disables, 1);
  // Called on a component, it acts on the transform of the object that holds it.
  ComponentExtensions::SetScale(&t, {2, 3, 4});
  EXPECT_EQ(o.transform().localScale(), glm::vec3(2, 3, 4));
  auto& parent = engine::CreateObject("Parent");
  parent.transform().SetEulerAngles({0, 90, 0});
  o.transform().SetParent(&parent.transform(), false);
  ComponentExtensions::SetRotate(&t, {0, 30, 0}, true);
  // With true the angle is local, so the parent's 90 and his own 30 add up to 120. With false,
  // below, the angle is in the world and the parent does not count.
  EXPECT_NEAR(o.transform().eulerAngles().y, 120.0f, 1e-3f);
  ComponentExtensions::SetRotate(&o.transform(), {0, 30, 0}, false);
  EXPECT_NEAR(o.transform().eulerAngles().y, 30.0f, 1e-3f);
  // Missing objects: nothing happens.
  ComponentExtensions::SetActive(static_cast<engine::SceneObject*>(nullptr), true);
  // The casts give each null a pointer type, which decides the overload that is called.
  ComponentExtensions::SetScale(static_cast<engine::Transform*>(nullptr), {1, 1, 1});
  ComponentExtensions::SetRotate(static_cast<engine::Component*>(nullptr), {1, 1, 1}, true);
}

TEST_F(Stage, DestroyingTheStageLetsTheMenuBuildItAgain) {
  CreateStage();
  // Set by hand, as no scene is loaded in this test. It has to be cleared with the stage, or the
  // menu would take the stage for loaded and not build it.
  GameStatus::stageSceneLoaded = true;
  StepFrames(1);
  engine::Destroy(&stage->sceneObject());
  StepFrames(1);
  EXPECT_FALSE(GameStatus::stageSceneLoaded);
  EXPECT_FALSE(StageView::Instance);
  // The stage hangs under this root, and destroying the stage has to clear the root too, so that
  // the next stage does not start under an old one.
  EXPECT_FALSE(Brim::Core::Helper::Theater::theater);
}

}  // namespace
