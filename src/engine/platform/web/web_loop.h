#pragma once
// The browser's frame loop: the page's touch, mouse and key events become input, page
// visibility and focus pause and resume the application, resizes and orientation changes refit
// the canvas; once per animation frame the engine runs with the real time step. The browser
// owns the loop, so starting it returns at once.
#include <functional>

#include "engine/core/engine.h"
#include "engine/platform/web/web_canvas.h"

namespace engine::platform::web {

struct WebLoopOptions {
  // Runs after every frame (frame number from 0), e.g. to publish state to the page.
  std::function<void(int frame)> afterFrame;
};

// Registers the page's event handlers and starts the animation-frame loop. `engine` and `canvas`
// must live as long as the page.
void StartWebLoop(Engine& engine, WebCanvas& canvas, WebLoopOptions options = {});

// The canvas's drawable size and density become the screen the game reads.
void UpdateScreenSize(const WebCanvas& canvas);

// True while the page is hidden, has lost focus or its graphics context.
bool PagePaused();

// While taken, the browser's back gesture stays on the page and comes to the game as a press and
// release of kKeyBack (a history entry of the page's own is kept on top); released, back leaves.
void TakeBackGesture(bool take);
// How many back gestures came to the game since the page loaded.
int BackGestures();

}  // namespace engine::platform::web
