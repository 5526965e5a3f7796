// Replay files, as --replay reads them (most inputs are given a right checksum first, so the
// checks behind it are reached; an input starting with 0xFF is the rest as a whole file).
#include "app/replay_file.h"

#include "fuzz_target.h"
#include "fuzz_world.h"

SKYWHEEL_FUZZ_TARGET(replay_file) {
  skywheel_fuzz::QuietLog();
  return skywheel::FuzzReplayFile(data, size);
}
