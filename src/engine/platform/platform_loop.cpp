/*
 * Drives the engine from SDL: each pass drains the event queue, checks for a quit signal, runs one
 * engine frame with the measured time step and swaps the window. Events go to the input system
 * first, then to the installed listener, and only then change engine state such as pause, quit or
 * screen size. A quit request is acted on at the loop's next test, so the frame already under way
 * still runs and is presented.
 */
#include "engine/platform/platform_loop.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/platform/quit_signals.h"

namespace engine::platform {

namespace {
EventListener& Listener() {
  // Built on first call, so it can be set during another file's static initialisation.
  static EventListener listener;
  return listener;
}

// Touches, mouse and keys become the frame's input; listeners (tools, tests) see everything too.
void ForwardToInput(const SDL_Event& event) {
  HandleSdlInputEvent(&event);
  if (auto& l = Listener()) l(event);
}
}  // namespace

// Holds one listener: a new one replaces the last, and an empty one turns forwarding off.
void SetEventListener(EventListener listener) { Listener() = std::move(listener); }

void UpdateScreenSize(GlWindow& window) {
  int w = 0, h = 0;
  window.DrawableSize(w, h);
  // A zero size is skipped, so the game keeps its last usable one.
  if (w > 0 && h > 0) Screen::SetSize(w, h);
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window.sdlWindow(), &ww, &wh);
  // Screen density: pixels per window unit times the desktop baseline.
  float ddpi = 0;
  if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window.sdlWindow()), &ddpi, nullptr, nullptr) == 0 &&
      ddpi > 0) {
    Screen::SetDpi(ddpi);
  } else if (ww > 0) {
    // 1080 pixels across 540 window units gives 160 * 2 = 320.
    Screen::SetDpi(160.0f * static_cast<float>(w) / static_cast<float>(ww));
  }
}

void HandleEvent(Engine& engine, GlWindow* window, const SDL_Event& event) {
  ForwardToInput(event);
  switch (event.type) {
    case SDL_QUIT:
      engine.Quit();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      engine.SetApplicationPaused(true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      engine.SetApplicationPaused(false);
      break;
    case SDL_APP_TERMINATING:
      engine.Quit();
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
          engine.SetApplicationPaused(true);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
          engine.SetApplicationPaused(false);
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          if (window) UpdateScreenSize(*window);
          break;
        case SDL_WINDOWEVENT_CLOSE:
          engine.Quit();
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

void PumpEvents(Engine& engine, GlWindow* window) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(engine, window, event);
  QuitOnSignal(engine);
}

int RunWindowLoop(Engine& engine, GlWindow& window, const LoopOptions& options) {
  UpdateScreenSize(window);
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  int frames = 0;
  // A negative limit never ends the loop; 0 runs no frame.
  while (!engine.quitRequested() && (options.frames < 0 || frames < options.frames)) {
    PumpEvents(engine, &window);
    const Uint64 now = SDL_GetPerformanceCounter();
    const double dt = static_cast<double>(now - last) / frequency;
    last = now;
    // Almost no time has passed before the first frame, so it takes the engine's configured step
    // instead.
    engine.Frame(frames == 0 ? engine.options().frameStep : dt);
    window.Swap();
    ++frames;
    // Without vsync, hold the target rate instead of spinning the CPU.
    if (!window.vsync()) {
      const int fps = Time::targetFrameRate() > 0 ? Time::targetFrameRate() : 60;
      const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
      const double wait = 1.0 / fps - spent;
      // At 60 fps with 4 ms spent, 12.67 ms remain and the cast delays 12.
      if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }
  }
  return frames;
}

}  // namespace engine::platform
