#include <cstdio>
#include <filesystem>

#include "app/commands.h"
#include "app/game_setup.h"
#include "engine/content/asset_check.h"
#include "engine/content/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/gl_window.h"
#include "engine/render/render_system.h"
#include "engine/ui/text_label.h"
#include "game/course/road_check.h"
#include "game/flow/splash_screen_view.h"
#include "game/type_registration.h"

namespace skywheel {

namespace {

// Files the game asks for by name, which no content file refers to: the scenes it opens with,
// and the fonts text labels draw with.
void CheckWhatTheGameLoads(std::vector<std::string>& faults) {
  for (const char* scene : {kFirstScene, Project::Screen::SplashScreen::View::SplashScreenView::kNextScene}) {
    if (!engine::Resources::Locate(std::string("Scenes/") + scene, {".json"}))
      faults.push_back(std::string("Scenes/") + scene + ".json: missing (the game loads the scene '" + scene +
                       "')");
  }
  for (const char* font : {engine::TextLabel::kDefaultFont, engine::TextLabel::kDefaultBoldFont}) {
    // A file of its own is checked as a font already; here, one that is not there at all.
    if (engine::Resources::Locate(font, {".ttf", ".otf"})) continue;
    faults.push_back(std::string(font) + ".ttf: missing (text labels draw with it)");
  }
}

int Usage() {
  std::fprintf(stderr, "skywheel: usage: skywheel assets check [ASSETS-FOLDER]\n");
  return 1;
}

}  // namespace

int RunAssetsCommand(const std::vector<std::string>& args, const CommonOptions&) {
  if (args.empty() || args[0] != "check" || args.size() > 2) return Usage();
  // Shaders compile only in a GL context: a hidden one where the machine can give one. It is
  // made first so it outlives the engine's renderer.
  std::string glError;
  const auto window = engine::platform::GlWindow::OpenOffscreen(16, 16, &glError);
  // Components built while checking may look for the running engine.
  engine::Engine engine;
  RegisterAllTypes();
  if (args.size() == 2) {
    std::error_code ec;
    if (!std::filesystem::is_directory(args[1], ec)) {
      std::fprintf(stderr, "skywheel: '%s' is not a folder\n", args[1].c_str());
      return 1;
    }
    engine::Resources::SetRoot(args[1]);
  }
  // Every fault is collected and printed once below; the log would only repeat them.
  engine::Log::SetStderrEnabled(false);
  auto report = engine::AssetChecks::CheckAll();
  course::CheckRoads(report.faults);  // the road rules the game relies on
  CheckWhatTheGameLoads(report.faults);
  std::string shaders;
  if (window) {
    auto& renderer = engine.AddSystem<engine::RenderSystem>(engine::RenderBackend::OpenGL);
    const int built = renderer.CheckShaders(report.faults);
    shaders = built < 0 ? "shaders NOT compiled (the GL back-end did not start)"
                        : std::to_string(built) + " shader programs compiled and linked (" +
                              renderer.description() + ")";
  } else {
    shaders = "shaders NOT compiled: no GL context can be had here (" + glError + ")";
  }
  engine::Log::SetStderrEnabled(true);
  for (const auto& fault : report.faults) std::fprintf(stderr, "%s\n", fault.c_str());
  std::printf("assets check: %s\n", shaders.c_str());
  std::printf("assets check: %d files under %s, %zu fault%s\n", report.filesChecked,
              engine::Resources::Root().string().c_str(), report.faults.size(),
              report.faults.size() == 1 ? "" : "s");
  return report.faults.empty() ? 0 : 1;
}

}  // namespace skywheel
