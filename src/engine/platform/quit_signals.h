#pragma once
// The system asking the game to end: TERM (a shutdown, `kill`), INT (Ctrl-C) and HUP (the
// terminal went away). The handler only notes it; the loop ends the run at the next frame boundary
// the way closing the window does, so pending saves are written and summaries printed. A second
// signal while that is under way ends the process at once.
#include <string>

#include "engine/core/engine.h"

namespace engine::platform {

// Installs the handlers for TERM, INT and HUP (once per process).
void InstallQuitSignals();
// The signal that asked to quit, 0 when none has; its name ("SIGTERM").
int QuitSignal();
std::string QuitSignalName();
// Asks `engine` to quit when a signal came. True when it did.
bool QuitOnSignal(Engine& engine);
// Forgets a signal that came (for tests that raise one).
void ResetQuitSignal();

}  // namespace engine::platform
