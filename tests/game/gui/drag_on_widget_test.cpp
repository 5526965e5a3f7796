// A drag that begins on a button belongs to the button: it neither starts a run nor hides the
// menu; a drag anywhere else does both.
#include <gtest/gtest.h>

#include "engine/input/input_system.h"
#include "game/flow/player_view.h"
#include "game/gui/screens_world.h"
#include "game/gui/ui_main_menu.h"

namespace screens_testing {
namespace {

using Kestrel::GUI::GUIStatus;

struct DragCase {
  const char* name;
  bool onSettingsButton;
  bool runStarts;
};

class DragFromTheMenu : public ScreensWorld, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragFromTheMenu, StartsTheRunOnlyOffTheWidgets) {
  LoadMain();
  ASSERT_NE(PlayerView::Instance.get(), nullptr);
  auto* menu = Panel<UIMainMenu>(GUIName::GUI_UIMainMenuHandler);
  ASSERT_NE(menu, nullptr);
  StepSeconds(0.5);
  const glm::vec2 from = GetParam().onSettingsButton
                             ? menu->settingsButton->GetComponent<engine::RectTransform>()->screenRect().center()
                             : glm::vec2(540, 700);
  // A finger that wobbles by 12 px, as a tap on a phone does.
  engine().GetSystem<engine::InputSystem>()->script().Drag(from, from + glm::vec2(12, -8), 6);
  StepFrames(10);

  const bool started = PlayerView::Instance->gameState == GameState::Started;
  EXPECT_EQ(started, GetParam().runStarts);
  EXPECT_EQ(Status(GUIName::GUI_UIMainMenuHandler) == GUIStatus::Showed, !GetParam().runStarts);
  EXPECT_EQ(Status(GUIName::GUI_UISettingHandler) != GUIStatus::Invalid, GetParam().onSettingsButton)
      << "the button still takes its tap";
  if (GetParam().runStarts) {
    EXPECT_NE(Status(GUIName::GUI_UIMainGameHandler), GUIStatus::Invalid) << "the in-game display comes up";
  }
}

INSTANTIATE_TEST_SUITE_P(Places, DragFromTheMenu,
                         ::testing::Values(DragCase{"on_the_settings_button", true, false},
                                           DragCase{"on_the_road", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace screens_testing
