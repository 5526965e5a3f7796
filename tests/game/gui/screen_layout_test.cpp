// Where the screens' elements land on a small phone, a tall phone and a tablet: the win banner
// clear of the in-game bar, the bar against the top edge, and the menu's drag hint clear of the
// rider's wheel.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "game/camera/camera_view.h"
#include "game/gui/screens_world.h"
#include "game/gui/ui_main_game.h"
#include "game/gui/ui_main_menu.h"
#include "game/gui/ui_result_win.h"
#include "game/rider/wheel.h"

namespace screens_testing {
namespace {

struct Size {
  int width, height;
};
const Size kSizes[] = {{540, 960}, {1080, 2400}, {1536, 2048}};

std::string Name(const Size& s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

bool Overlap(const engine::UiRect& a, const engine::UiRect& b) {
  return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

std::string Text(const engine::UiRect& r) {
  return "(" + std::to_string(r.min.x) + "," + std::to_string(r.min.y) + ")-(" + std::to_string(r.max().x) +
         "," + std::to_string(r.max().y) + ")";
}

engine::UiRect ScreenRectOf(engine::SceneObject& panel, const std::string& path) {
  engine::Transform* t = panel.transform().Find(path);
  EXPECT_NE(t, nullptr) << path;
  if (!t) return {};
  auto* rect = t->sceneObject().GetComponent<engine::RectTransform>();
  return rect ? rect->screenRect() : engine::UiRect{};
}

// The wheel as the main camera shows it: the screen bounds of a cube one radius around its centre.
engine::UiRect WheelOnScreen() {
  Wheel* wheel = Wheel::Instance.get();
  CameraView* view = CameraView::Instance.get();
  engine::Camera* camera = view ? view->GetComponentInChildren<engine::Camera>() : nullptr;
  EXPECT_TRUE(wheel && camera);
  if (!wheel || !camera) return {};
  const glm::vec3 c = wheel->transform().position();
  const float r = wheel->radius;
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 corner = c + glm::vec3(i & 1 ? r : -r, i & 2 ? r : -r, i & 4 ? r : -r);
    const glm::vec3 p = camera->WorldToScreenPoint(corner);
    lo = glm::min(lo, glm::vec2(p));
    hi = glm::max(hi, glm::vec2(p));
  }
  return {lo, hi - lo};
}

class ScreenLayout : public ScreensWorld {
 protected:
  void LoadAt(const Size& s) {
    engine::Screen::SetSize(s.width, s.height);
    LoadMain();
    StepSeconds(1.5);  // the menu's show transition and the camera settle
  }
  engine::SceneObject& PanelObject(int index) { return *gui().Handler(index)->guiObject; }
};

TEST_F(ScreenLayout, TheWinBannerLeavesTheInGameBarClearAndTheBarSitsAtTheTop) {
  for (const Size& s : kSizes) {
    SCOPED_TRACE(Name(s));
    LoadAt(s);
    gui().ShowGUI(GUIName::GUI_UIMainGameHandler);
    StepSeconds(1.5);
    gui().ShowGUI(GUIName::GUI_UIResultWinHandler, {100});
    StepSeconds(1.5);
    engine::SceneObject& bar = PanelObject(GUIName::GUI_UIMainGameHandler);
    engine::SceneObject& win = PanelObject(GUIName::GUI_UIResultWinHandler);

    // The bar came down to the top edge, whatever the canvas scaler matches on this screen.
    EXPECT_NEAR(ScreenRectOf(bar, "TopBar").max().y, static_cast<float>(s.height), 1.0f);
    const engine::UiRect banner = ScreenRectOf(win, "Banner");
    for (const char* part : {"TopBar/LevelPill", "TopBar/TrackShade", "TopBar/Progress",
                             "TopBar/Progress/Goal", "TopBar/Progress/Marker", "PauseButton"}) {
      const engine::UiRect r = ScreenRectOf(bar, part);
      EXPECT_FALSE(Overlap(banner, r)) << part << " " << Text(r) << " under the banner " << Text(banner);
      EXPECT_GE(r.min.x, 0.0f) << part;
      EXPECT_LE(r.max().x, static_cast<float>(s.width)) << part;
      // The pause button is a target of its own: nothing else of the bar lies under it.
      if (std::string(part) != "PauseButton") {
        EXPECT_FALSE(Overlap(ScreenRectOf(bar, "PauseButton"), r)) << part << " under the pause button";
      }
    }
    Restart();
  }
}

TEST_F(ScreenLayout, TheDragHintLeavesTheRidersWheelInSight) {
  for (const Size& s : kSizes) {
    SCOPED_TRACE(Name(s));
    LoadAt(s);
    engine::SceneObject& menu = PanelObject(GUIName::GUI_UIMainMenuHandler);
    const engine::UiRect wheel = WheelOnScreen();
    // The wheel is on screen at all, or the check below proves nothing.
    ASSERT_GT(wheel.size.y, 0.0f);
    ASSERT_GT(wheel.max().y, 0.0f);
    ASSERT_LT(wheel.min.y, static_cast<float>(s.height));
    for (const char* part : {"Hint/Finger", "Hint/HintPill", "Hint/ArrowLeft", "Hint/ArrowRight"}) {
      const engine::UiRect r = ScreenRectOf(menu, part);
      EXPECT_FALSE(Overlap(wheel, r)) << part << " " << Text(r) << " over the wheel " << Text(wheel);
    }
    Restart();
  }
}

}  // namespace
}  // namespace screens_testing
