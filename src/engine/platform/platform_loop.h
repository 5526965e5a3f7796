#pragma once
// The windowed frame loop: events become input, focus changes pause and resume the application,
// closing the window quits; each frame runs the engine with the real time step and presents.
#include <functional>

#include "engine/core/engine.h"
#include "engine/platform/gl_window.h"

union SDL_Event;

namespace engine::platform {

struct LoopOptions {
  int frames = -1;  // stop after this many frames; -1 = until the game quits or the window closes
};

// Runs until the engine quits (window closed, or the game asked). Returns the frames run.
int RunWindowLoop(Engine& engine, GlWindow& window, const LoopOptions& options = {});

// What the loop does with one SDL event: the input system gets it, and the window's own events
// (quit, focus, size) reach the engine. Public so harnesses can push events through the same path.
void HandleEvent(Engine& engine, GlWindow* window, const SDL_Event& event);
// Polls and handles every pending SDL event.
void PumpEvents(Engine& engine, GlWindow* window);

// Extra listeners for every SDL event (tools, tests); the input system has its own call site.
using EventListener = std::function<void(const SDL_Event&)>;
void SetEventListener(EventListener listener);

// The drawable size becomes the screen size the game reads.
void UpdateScreenSize(GlWindow& window);

}  // namespace engine::platform
