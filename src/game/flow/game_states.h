#pragma once
// The rider's situation and the stage's state, held by the player view.
#include <cstdint>

enum class PlayerState : std::int32_t {
  Stand = 0,   // initial; also after a revive has finished
  Run = 1,     // a drag started the run
  Revive = 2,  // fell off and is being put back; fall checks are suspended
  Finish = 3,  // the run has ended; the follow camera stops following
};

enum class GameState : std::int32_t {
  Prepare = 0,  // initial; the next road is ready and waits for a drag
  Started = 1,  // the run is under way
  Finish = 2,   // the goal was reached; further goal contacts are ignored
};
