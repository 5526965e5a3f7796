// Plays the game offscreen from launch to the second road and saves a picture of every screen:
// the pictures of the README. A drag drives the run like a finger; the goal is taken by the stage's
// own win, so the win screen is the real one.
//
//   SDL_VIDEODRIVER=offscreen build/release/screens_tour --size 1080x1920 --out docs/screens [--shrink 2]
//
// --shrink N saves every picture N times smaller (an N x N box average), for the README.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/game_setup.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/platform/gl_window.h"
#include "engine/platform/platform_loop.h"
#include "engine/render/png.h"
#include "engine/render/render_system.h"
#include "engine/ui/rect_transform.h"
#include "game/flow/player_view.h"
#include "game/gui/gui_manager.h"
#include "game/gui/gui_name.h"
#include "game/gui/ui_main_game.h"
#include "game/gui/ui_result_win.h"
#include "game/gui/ui_setting.h"

namespace {

// An n x n box average: w x h becomes (w / n) x (h / n).
void Shrink(std::vector<std::uint8_t>& rgba, int& w, int& h, int n) {
  const int sw = w / n, sh = h / n;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(sw) * sh * 4);
  for (int y = 0; y < sh; ++y) {
    for (int x = 0; x < sw; ++x) {
      for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (int dy = 0; dy < n; ++dy) {
          for (int dx = 0; dx < n; ++dx) sum += rgba[(static_cast<std::size_t>(y * n + dy) * w + x * n + dx) * 4 + c];
        }
        out[(static_cast<std::size_t>(y) * sw + x) * 4 + c] = static_cast<std::uint8_t>(sum / (n * n));
      }
    }
  }
  rgba = std::move(out);
  w = sw;
  h = sh;
}

struct Tour {
  engine::Engine& engine;
  engine::RenderSystem& renderer;
  engine::platform::GlWindow& window;
  std::string out;
  std::string size;
  int shrink = 1;

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      engine::platform::PumpEvents(engine, &window);
      engine.Frame();
    }
  }
  void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }
  bool Shot(const std::string& name) {
    std::vector<std::uint8_t> pixels;
    int w = 0, h = 0;
    if (!renderer.ReadScreen(pixels, w, h)) return false;
    if (shrink > 1) Shrink(pixels, w, h, shrink);
    const std::string path = out + "/" + name + "-" + size + ".png";
    std::string error;
    if (!engine::WritePng(path, w, h, pixels, &error)) {
      std::fprintf(stderr, "screens_tour: %s\n", error.c_str());
      return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
  }
  engine::ScriptedTouches& touches() { return engine.GetSystem<engine::InputSystem>()->script(); }
};

glm::vec2 Centre(const engine::SceneObject* o) {
  auto* rect = o ? o->GetComponent<engine::RectTransform>() : nullptr;
  return rect ? rect->screenRect().center() : glm::vec2(0);
}

}  // namespace

int main(int argc, char** argv) {
  int width = 1080, height = 1920;
  std::string out = ".";
  int shrink = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--size") std::sscanf(argv[i + 1], "%dx%d", &width, &height);
    if (a == "--out") out = argv[i + 1];
    if (a == "--shrink") shrink = std::max(1, std::atoi(argv[i + 1]));
  }
  std::filesystem::create_directories(out);
  const auto data = std::filesystem::temp_directory_path() / ("skywheel-tour-" + std::to_string(width) + "x" +
                                                               std::to_string(height));
  std::filesystem::remove_all(data);

  std::string error;
  auto window = engine::platform::GlWindow::OpenOffscreen(width, height, &error);
  if (!window) {
    std::fprintf(stderr, "screens_tour: cannot render offscreen: %s\n", error.c_str());
    return 2;
  }

  {
    engine::Engine e;
    engine::Screen::SetSize(width, height);
    auto& renderer = e.AddSystem<engine::RenderSystem>(engine::RenderBackend::OpenGL);
    e.AddSystem<engine::AudioSystem>(engine::AudioOutput::Silent);
    skywheel::CommonOptions options;
    options.dataDir = data.string();
    skywheel::InstallGame(e, options);
    Tour tour{e, renderer, *window, out, std::to_string(width) + "x" + std::to_string(height), shrink};

    tour.Seconds(1.2);
    tour.Shot("1-splash");
    tour.Seconds(3.4);
    tour.Shot("2-main-menu");

    GUIManager* gui = GUIManager::instance();
    if (!gui) {
      std::fprintf(stderr, "screens_tour: no screen manager after the splash\n");
      return 1;
    }
    gui->ShowGUI(GUIName::GUI_UISettingHandler, {});
    tour.Seconds(0.8);
    tour.Shot("3-settings");
    auto* settings = gui->GetGUI<UISetting>(GUIName::GUI_UISettingHandler);
    if (settings) settings->OnClickResetDataBtn();
    tour.Frames(2);
    tour.Shot("4-settings-reset");
    if (settings) settings->OnClickConfirmNo();
    gui->HideGUI(GUIName::GUI_UISettingHandler, {});
    tour.Seconds(0.6);

    // A finger from below the rider, pushed up and held: the run starts and he rides.
    const glm::vec2 start(width * 0.5f, height * 0.3f);
    tour.touches().Press(start);
    tour.touches().MoveTo(start + glm::vec2(0, height * 0.12f), 30);
    for (int i = 0; i < 8; ++i) {
      tour.touches().MoveTo(start + glm::vec2(0, height * 0.10f), 10);
      tour.touches().MoveTo(start + glm::vec2(0, height * 0.14f), 10);
    }
    tour.Seconds(2.5);
    tour.Shot("5-in-game");
    tour.touches().Lift();
    tour.Frames(1);

    // The goal: the stage's own win, two seconds later the win screen.
    if (PlayerView::Instance) PlayerView::Instance->WinGame();
    tour.Seconds(3.4);
    tour.Shot("6-win");
    if (auto* win = gui->GetGUI<UIResultWin>(GUIName::GUI_UIResultWinHandler)) {
      tour.touches().Tap(Centre(win->getCoinButton ? &win->getCoinButton->sceneObject() : nullptr), 2);
    }
    tour.Seconds(3.0);
    tour.Shot("7-next-road");

    // The bar's pause button, tapped where it is drawn: the run held under the pause screen.
    if (auto* bar = gui->GetGUI<UIMainGame>(GUIName::GUI_UIMainGameHandler)) {
      tour.touches().Tap(Centre(bar->sceneObject().FindChild("PauseButton")), 2);
    }
    tour.Seconds(0.5);
    tour.Shot("8-pause");
    e.Quit();
  }
  std::filesystem::remove_all(data);
  return 0;
}
