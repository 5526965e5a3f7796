// The main menu's labels and its one stage per loaded stage; the in-game display's level label and
// progress marker.
#include <gtest/gtest.h>

#include "engine/content/resources.h"
#include "game/course/road_controller.h"
#include "game/flow/stage_view.h"
#include "game/gui/ui_main_game.h"
#include "game/gui/ui_main_menu.h"
#include "game/course/road_level.h"
#include "game/gui/screens_world.h"
#include "game/rider/unicycle.h"

namespace screens_testing {
namespace {

using Kestrel::GUI::GUIStatus;

// One record and the labels it must give. A testLevel of 0 means no test level, so the menu shows
// the record's stage; any other value in these cases replaces it on the menu.
struct LabelCase {
  const char* name;
  int stage, coins, testLevel;
  const char* stageLabel;
  int shownStage;
  const char* levelLabel;
};

class MainMenuLabels : public ScreensWorld, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(MainMenuLabels, ShowTheRecordOrTheTestLevel) {
  const LabelCase& c = GetParam();
  StoreRecord(c.stage, c.coins);
  GameStatus::stageSceneLoaded = true;  // the menu alone: a road controller of our own below
  // The scene is loaded directly and not through LoadMain, which would also run a frame: the menu
  // would then be up before the road controller below exists.
  engine().scenes().LoadNow("Main");
  // A controller without segments lays nothing, so the record keeps its stage.
  auto& roads = engine::CreateObject("Roads").AddComponent<RoadController>();
  // Set before the first frame, because the menu picks its stage number while that frame runs.
  roads.TEST_ROAD_LEVEL = c.testLevel;
  StepFrames(1);

  auto* menu = Panel<UIMainMenu>(GUIName::GUI_UIMainMenuHandler);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->stageText->text, c.stageLabel);
  EXPECT_EQ(menu->coinText->text, std::to_string(c.coins));
  // The panel's number has to agree with its label. With record 3 and test level 5 both say 5,
  // while the coins still come from the record.
  EXPECT_EQ(menu->stage(), c.shownStage);
  EXPECT_EQ(menu->coin(), c.coins);

  // The in-game label reads the record, never the test level.
  gui().ShowGUI(GUIName::GUI_UIMainGameHandler);
  StepFrames(1);
  auto* game = Panel<UIMainGame>(GUIName::GUI_UIMainGameHandler);
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->levelNum->text, c.levelLabel);
}

// The middle case tells the two sources apart: the menu reads "Stage 5" from the test level while
// the in-game label stays at "Level 03" from the record.
INSTANTIATE_TEST_SUITE_P(Cases, MainMenuLabels,
                         ::testing::Values(LabelCase{"saved", 3, 12, 0, "Stage 3", 3, "Level 03"},
                                           LabelCase{"test_level", 3, 12, 5, "Stage 5", 5, "Level 03"},
                                           LabelCase{"fresh", 1, 0, 0, "Stage 1", 1, "Level 01"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LevelCase {
  int stage;
  const char* label;
};

class LevelLabel : public ScreensWorld, public ::testing::WithParamInterface<LevelCase> {};

// The panel is already up when the stage changes in memory, so the label has to be refreshed by
// the explicit call; nothing is written to the store.
TEST_P(LevelLabel, HasTwoDigitsBelowTen) {
  LoadMainWithoutStage();
  gui().ShowGUI(GUIName::GUI_UIMainGameHandler);
  auto* game = Panel<UIMainGame>(GUIName::GUI_UIMainGameHandler);
  ASSERT_NE(game, nullptr);
  Record().currentStage = GetParam().stage;
  game->UpdateLevelNumber();
  EXPECT_EQ(game->levelNum->text, GetParam().label);
}

// 9 and 10 sit on either side of the padding limit, and 123 shows that two digits are a minimum
// width and that longer numbers are not cut.
INSTANTIATE_TEST_SUITE_P(Stages, LevelLabel,
                         ::testing::Values(LevelCase{7, "Level 07"}, LevelCase{9, "Level 09"},
                                           LevelCase{10, "Level 10"}, LevelCase{12, "Level 12"},
                                           LevelCase{123, "Level 123"}));

// A rider position and the place on the bar it must give. Half way, (1250 - 1000) / 500 = 0.5, and
// -380 + 0.5 * 760 = 0.
struct MarkerCase {
  const char* name;
  float riderZ, startZ, length;
  float markerX;  // the bar is 760 wide: -380 at the start, +380 at the end
};

class ProgressMarker : public ScreensWorld, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(ProgressMarker, SitsWhereTheRiderIsAlongTheRoad) {
  const MarkerCase& c = GetParam();
  LoadMainWithoutStage();
  gui().ShowGUI(GUIName::GUI_UIMainGameHandler);
  auto* game = Panel<UIMainGame>(GUIName::GUI_UIMainGameHandler);
  ASSERT_NE(game, nullptr);
  // The expected positions are worked out for a bar 760 wide, so another width must stop the test
  // here and not show up as a wrong marker.
  ASSERT_FLOAT_EQ(game->progressRect->rect().width(), 760.0f);
  game->UpdatePlayerProgress(UIMainGame::ProgressOf(c.riderZ, c.startZ, c.length));
  // The first reading falls inside the glide and the second, 0.7 s after the update, when it is
  // over.
  StepSeconds(0.1);
  const float early = game->PlayerProgress->transform().localPosition().x;
  StepSeconds(0.6);
  EXPECT_NEAR(game->PlayerProgress->transform().localPosition().x, c.markerX, 0.01f);
  // Cases that end at the left edge are left out, since a marker already resting there has no
  // distance to glide.
  if (c.markerX != -380.0f) {
    EXPECT_NE(early, c.markerX) << "the marker glides, it does not jump";
  }
}

// The outer cases pin the limits. -40 / 500 is below 0 and counts as 0, 1000 / 500 = 2 counts as
// 1, and a road of length 0 reads as the start instead of dividing by zero.
INSTANTIATE_TEST_SUITE_P(
    Places, ProgressMarker,
    ::testing::Values(MarkerCase{"behind_the_start", -40, 0, 500, -380}, MarkerCase{"at_the_start", 1000, 1000, 500, -380},
                      MarkerCase{"half_way", 1250, 1000, 500, 0}, MarkerCase{"beyond_the_end", 2000, 1000, 500, 380},
                      MarkerCase{"no_length", 5, 0, 0, -380}),
    [](const auto& info) { return std::string(info.param.name); });

// LoadMain runs here without the flag set beforehand, so the first menu creates the stage and
// leaves the flag true for the second menu to find.
TEST_F(ScreensWorld, TheStageIsCreatedOncePerLoadedStage) {
  LoadMain();
  ASSERT_TRUE(GameStatus::stageSceneLoaded);
  ASSERT_NE(StageView::Instance.get(), nullptr);
  StageView* first = StageView::Instance.get();
  // A second main-menu panel while the stage exists.
  const engine::SceneObject* menuTemplate = engine::Resources::LoadTemplate("Prefabs/GUI/UIMainMenu");
  ASSERT_NE(menuTemplate, nullptr);
  engine::Instantiate(*menuTemplate);
  // The new panel needs a frame to run its start code; without it the count below would pass
  // before the panel had a chance to create anything.
  StepFrames(1);
  EXPECT_EQ(engine::FindObjectsOfType<StageView>().size(), 1u);
  // The same pointer as before shows that the stage was kept, not destroyed and replaced by
  // another one.
  EXPECT_EQ(StageView::Instance.get(), first);
}

TEST_F(ScreensWorld, TheSettingsButtonOpensTheSettings) {
  LoadMainWithoutStage();
  auto* menu = Panel<UIMainMenu>(GUIName::GUI_UIMainMenuHandler);
  ASSERT_NE(menu, nullptr);
  StepSeconds(0.5);  // the menu's show transition is over
  Tap(*menu->settingsButton);
  // Read with no frame in between: the tap itself starts the show, and the slide then needs time
  // to reach the showed state.
  EXPECT_EQ(Status(GUIName::GUI_UISettingHandler), GUIStatus::Showing);
  StepSeconds(0.5);
  EXPECT_TRUE(gui().IsShowed(GUIName::GUI_UISettingHandler));
}

}  // namespace
}  // namespace screens_testing

namespace screens_testing {
namespace {

// The bar measures the rider's world z: a stage that does not hang at the origin reads the same.
TEST_F(ScreensWorld, TheMarkerFollowsTheRiderOnAStageAwayFromTheOrigin) {
  LoadMain();
  ASSERT_TRUE(StageView::Instance);
  // Moving the stage by 300 separates world z from z within the stage, which are equal while the
  // stage hangs at the origin.
  StageView::Instance->transform().SetPosition({0, 0, 300});
  RoadController* roads = RoadController::Instance.get();
  ASSERT_TRUE(roads && roads->road1);
  const glm::vec3 start = roads->road1->GetStartPos();
  ASSERT_NEAR(start.z, 305.0f, 1.0f) << "the road moved with the stage";
  gui().ShowGUI(GUIName::GUI_UIMainGameHandler);
  auto* game = Panel<UIMainGame>(GUIName::GUI_UIMainGameHandler);
  ASSERT_NE(game, nullptr);
  // Half way along the road.
  auto& rider = Unicycle::Instance->transform();
  // The position is set again before each frame because the running game may move the rider, and
  // the 45 frames give the marker time to glide to its place.
  for (int i = 0; i < 45; ++i) {
    rider.SetPosition(start + glm::vec3(0, 2, 250));
    StepFrames(1);
  }
  // Half way is 250, so the road is 500 long. A z wrong by the stage's 300 would give 1.1 or -0.1,
  // which puts the marker at one end of the bar, far outside the 20 allowed.
  EXPECT_NEAR(game->PlayerProgress->transform().localPosition().x, 0.0f, 20.0f);
}

}  // namespace
}  // namespace screens_testing
