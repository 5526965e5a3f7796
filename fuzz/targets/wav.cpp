// WAV sound files, as the clip loader decodes them.
#include <span>

#include "engine/audio/audio_clip.h"
#include "fuzz_target.h"
#include "fuzz_world.h"

// Checks that a decoded clip has at least one channel and a positive sample rate, and that a
// refusal explains itself. Either breach aborts the run.
SKYWHEEL_FUZZ_TARGET(wav) {
  skywheel_fuzz::QuietLog();
  std::string why;
  const auto clip = engine::DecodeAudioClip("Fuzz", std::span<const std::uint8_t>(data, size), &why);
  if (clip && (clip->channels() < 1 || clip->frequency() < 1)) skywheel_fuzz::Broken("a decoded clip has a format");
  if (!clip && why.empty()) skywheel_fuzz::Broken("a refused clip says why");
  return 0;
}
