/*
 * Feeds made-up SDL events through the engine's own event handling and checks what the engine does
 * with them. Push() queues an event, and PumpEvents() or RunWindowLoop() then takes it from SDL's
 * queue, so nothing changes until one of them runs. The effects are read back from the engine's
 * pause and quit state, from the screen size, and from a behaviour or listener that records what
 * it was told.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/screen.h"
#include "engine/platform/platform_loop.h"
#include "support/gl_world.h"

namespace {

// Events pushed into SDL come back through the same path the window loop uses.
class WindowEvents : public render_testing::GlWorld {
 protected:
  void Push(Uint32 type, Uint8 windowEvent = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_WINDOWEVENT) {
      e.window.event = windowEvent;
      // Window events name their window, so this one carries the id of the fixture's window.
      e.window.windowID = SDL_GetWindowID(window()->sdlWindow());
    }
    SDL_PushEvent(&e);
  }
};

class PauseRecorder : public engine::Behaviour {
 public:
  std::vector<bool> calls;
  void OnApplicationPause(bool paused) override { calls.push_back(paused); }
};

TEST_F(WindowEvents, FocusLossPausesAndFocusGainResumes) {
  auto& recorder = engine::CreateObject("Recorder").AddComponent<PauseRecorder>();
  Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
  engine::platform::PumpEvents(engine(), window().get());
  EXPECT_TRUE(engine().applicationPaused());
  Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
  engine::platform::PumpEvents(engine(), window().get());
  EXPECT_FALSE(engine().applicationPaused());
  // The whole history is compared, so a repeated or missing notification fails even if the final
  // state is right.
  EXPECT_EQ(recorder.calls, (std::vector<bool>{true, false}));
}

TEST_F(WindowEvents, EveryEventReachesTheListenerAndQuitStopsTheLoop) {
  std::vector<Uint32> seen;
  engine::platform::SetEventListener([&](const SDL_Event& e) { seen.push_back(e.type); });
  Push(SDL_KEYDOWN);
  Push(SDL_QUIT);
  // The limit is 100 frames, so a return value of 1 shows that the quit ended the loop.
  const int frames = engine::platform::RunWindowLoop(engine(), *window(), {100});
  // The listener holds a reference to the local vector and must be removed before the test
  // returns.
  engine::platform::SetEventListener(nullptr);
  EXPECT_EQ(frames, 1) << "the frame with the quit still runs, then the loop ends";
  EXPECT_TRUE(engine().quitRequested());
  // SDL may queue events of its own, so neither the exact count nor the order is checked.
  ASSERT_GE(seen.size(), 2u);
  EXPECT_NE(std::find(seen.begin(), seen.end(), static_cast<Uint32>(SDL_KEYDOWN)), seen.end());
}

TEST_F(WindowEvents, TheDrawableSizeIsTheScreenSize) {
  // A deliberately wrong size, so that the match below can only come from handling the event.
  engine::Screen::SetSize(1, 1);
  Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_SIZE_CHANGED);
  engine::platform::PumpEvents(engine(), window().get());
  int w = 0, h = 0;
  window()->DrawableSize(w, h);
  EXPECT_EQ(engine::Screen::width(), w);
  EXPECT_EQ(engine::Screen::height(), h);
  EXPECT_EQ(w, kWidth);
}

TEST_F(WindowEvents, RunsTheAskedNumberOfFrames) {
  EXPECT_EQ(engine::platform::RunWindowLoop(engine(), *window(), {3}), 3);
  EXPECT_EQ(engine().time().frameCount, 3);
  EXPECT_EQ(renderer().framesRendered(), 3);
}

}  // namespace
