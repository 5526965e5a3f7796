#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "app/commands.h"
#include "app/game_setup.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/screen.h"
#include "engine/platform/gl_window.h"
#include "engine/platform/platform_loop.h"
#include "engine/platform/quit_signals.h"
#include "engine/render/png.h"
#include "engine/render/render_system.h"

namespace skywheel {

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "skywheel: %s\n", message.c_str());
  return 2;
}

// In a window until it is closed (or for --frames frames).
int RunWindowed(const PlayOptions& play, const CommonOptions& options) {
  engine::platform::WindowOptions wo;
  wo.width = play.width;
  wo.height = play.height;
  std::string error;
  auto window = engine::platform::GlWindow::Open(wo, &error);
  if (!window) return Fail(error + " (try --headless)");
  engine::EngineOptions eo;
  eo.seed = options.seed;
  int frames = 0;
  {
    engine::Engine e(eo);
    engine::platform::UpdateScreenSize(*window);
    e.AddSystem<engine::RenderSystem>(engine::RenderBackend::OpenGL);
    InstallGame(e, options);
    engine::platform::LoopOptions lo;
    lo.frames = play.frames;
    frames = engine::platform::RunWindowLoop(e, *window, lo);
    e.Quit();  // closing by frame count saves like closing the window
  }            // the engine shuts down (and saves) while the GL context is still there
  std::printf("played %d frames\n", frames);
  if (engine::platform::QuitSignal() != 0)
    std::printf("ended by %s\n", engine::platform::QuitSignalName().c_str());
  return 0;
}

// Fixed 1/60 s frames without a window; with a screenshot the frames are drawn offscreen.
int RunHeadless(const PlayOptions& play, const CommonOptions& options) {
  const int frames = play.frames < 0 ? 600 : play.frames;
  const bool picture = !play.screenshot.empty();
  std::unique_ptr<engine::platform::GlWindow> window;
  if (picture) {
    std::string error;
    window = engine::platform::GlWindow::OpenOffscreen(play.width, play.height, &error);
    if (!window) return Fail("cannot render offscreen: " + error);
  }
  engine::EngineOptions eo;
  eo.seed = options.seed;
  engine::Engine e(eo);
  engine::Screen::SetSize(play.width, play.height);
  auto& renderer = e.AddSystem<engine::RenderSystem>(picture ? engine::RenderBackend::OpenGL
                                                             : engine::RenderBackend::Null);
  // Headless runs are repeatable: sound keeps time without a device.
  e.AddSystem<engine::AudioSystem>(engine::AudioOutput::Silent);
  InstallGame(e, options);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames && !e.quitRequested(); ++i) {
    if (window) engine::platform::PumpEvents(e, window.get());
    if (engine::platform::QuitOnSignal(e)) break;
    e.Frame();
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("headless: %d frames, %.2f s game time, %.3f s wall time\n", e.time().frameCount, e.time().time,
              wall);
  if (engine::platform::QuitSignal() != 0)
    std::printf("headless: ended by %s\n", engine::platform::QuitSignalName().c_str());
  if (!picture) return 0;
  std::vector<std::uint8_t> pixels;
  int w = 0, h = 0;
  if (frames == 0) e.Frame();  // a picture needs one drawn frame
  if (!renderer.ReadScreen(pixels, w, h)) return Fail("nothing was rendered to save");
  std::string error;
  if (!engine::WritePng(play.screenshot, w, h, pixels, &error)) return Fail(error);
  std::printf("screenshot: %s (%dx%d, %d draw calls, %s)\n", play.screenshot.c_str(), w, h,
              renderer.lastFrame().drawCalls, renderer.description().c_str());
  return 0;
}

}  // namespace

int RunPlayCommand(const PlayOptions& play, const CommonOptions& options) {
  engine::platform::InstallQuitSignals();
  // A picture is always rendered offscreen, with or without --headless.
  if (play.headless || !play.screenshot.empty()) return RunHeadless(play, options);
  return RunWindowed(play, options);
}

}  // namespace skywheel
