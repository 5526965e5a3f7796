// Pictures of the rider on every road as a player sees them: the autoplay bot rides offscreen and
// a frame is saved a few seconds into each road and just before its goal, to judge the camera,
// the rider and the road's colours against the sky and the fog.
//
//   SDL_VIDEODRIVER=offscreen build/release/tools/ride_shots/skywheel_ride_shots OUTDIR [WxH] [ROADS]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/commands.h"
#include "app/game_setup.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/screen.h"
#include "engine/platform/gl_window.h"
#include "engine/platform/platform_loop.h"
#include "engine/prefs/prefs_store.h"
#include "engine/prefs/prefs_system.h"
#include "engine/render/png.h"
#include "engine/render/render_system.h"

namespace {

// Seconds into each road at which a picture is taken.
constexpr double kShotTimes[] = {4.0, 12.0, 20.0};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: skywheel_ride_shots OUTDIR [WxH] [ROADS]\n");
    return 1;
  }
  const std::string out = argv[1];
  int width = 540, height = 960, roads = 8;
  if (argc > 2 && std::sscanf(argv[2], "%dx%d", &width, &height) != 2) {
    std::fprintf(stderr, "skywheel_ride_shots: bad size %s\n", argv[2]);
    return 1;
  }
  if (argc > 3) roads = std::max(1, std::atoi(argv[3]));
  std::filesystem::create_directories(out);

  std::string error;
  auto window = engine::platform::GlWindow::OpenOffscreen(width, height, &error);
  if (!window) {
    std::fprintf(stderr, "skywheel_ride_shots: no offscreen GL: %s\n", error.c_str());
    return 2;
  }
  int saved = 0;
  {
    engine::EngineOptions eo;
    eo.seed = 1;
    engine::Engine e(eo);
    engine::Screen::SetSize(width, height);
    auto& renderer = e.AddSystem<engine::RenderSystem>(engine::RenderBackend::OpenGL);
    e.AddSystem<engine::AudioSystem>(engine::AudioOutput::Silent);
    engine::PrefsMemoryFile prefs;  // a fresh record, never the player's own
    engine::PrefsSystem::Install(e, engine::PrefsStore::InMemory(&prefs));
    skywheel::CommonOptions options;
    options.seed = 1;
    skywheel::InstallGame(e, options);

    skywheel::AutoplayBot bot(roads);
    int road = 0;
    double roadStart = -1;
    std::size_t nextShot = 0;
    bot.onRoadStart = [&] {
      ++road;
      roadStart = e.time().time;
      nextShot = 0;
    };
    bot.onStage = [](const skywheel::StageResult& r) { std::printf("%s\n", skywheel::AutoplayBot::Line(r).c_str()); };
    std::vector<std::uint8_t> pixels;
    while (!bot.done() && !e.quitRequested()) {
      engine::platform::PumpEvents(e, window.get());
      bot.BeforeFrame(e);
      e.Frame();
      bot.AfterFrame(e);
      if (roadStart < 0 || nextShot >= std::size(kShotTimes)) continue;
      if (e.time().time - roadStart < kShotTimes[nextShot]) continue;
      int w = 0, h = 0;
      if (renderer.ReadScreen(pixels, w, h)) {
        const std::string path = out + "/road" + std::to_string(road) + "_" +
                                 std::to_string(static_cast<int>(kShotTimes[nextShot])) + "s_" +
                                 std::to_string(width) + "x" + std::to_string(height) + ".png";
        if (engine::WritePng(path, w, h, pixels, &error)) {
          ++saved;
        } else {
          std::fprintf(stderr, "skywheel_ride_shots: %s\n", error.c_str());
        }
      }
      ++nextShot;
    }
    e.Quit();
  }
  std::printf("%s: %d pictures\n", out.c_str(), saved);
  return saved > 0 ? 0 : 2;
}
