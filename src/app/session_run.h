#pragma once
// Runs that are driven or watched frame by frame: the autoplay bot (headless, or in a window as
// an attract mode), recording a run to a file, and playing a recorded file back.
#include "app/commands.h"

namespace skywheel {

// True when the options ask for one of these runs (--autoplay, --record, --replay).
bool IsSessionRun(const PlayOptions& play);
// Exit codes: 0 done (every stage won; replay played); 1 a bad or unreadable replay file, or a
// stage not won in time; 2 an internal failure (no window, the file could not be written, a
// replay that played differently from its recording).
int RunSession(const PlayOptions& play, const CommonOptions& options);

}  // namespace skywheel
