#include <chrono>
#include <cstdio>

#include "app/commands.h"
#include "app/game_setup.h"
#include "engine/core/engine.h"

namespace skywheel {

int RunPlayCommand(const PlayOptions& play, const CommonOptions& options) {
  engine::EngineOptions eo;
  eo.seed = options.seed;
  engine::Engine e(eo);
  InstallGame(e, options);
  const int frames = play.frames < 0 ? 600 : play.frames;
  const auto start = std::chrono::steady_clock::now();
  e.StepFrames(frames);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("headless: %d frames, %.2f s game time, %.3f s wall time\n", e.time().frameCount, e.time().time, wall);
  return 0;
}

}  // namespace skywheel
