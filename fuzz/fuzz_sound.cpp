/*
 * Feeds one input to the clip decoder and aborts when the result contradicts itself.
 */
#include "fuzz_sound.h"

#include <span>
#include <string>

#include "engine/audio/audio_clip.h"
#include "fuzz_target.h"
#include "fuzz_world.h"

namespace skywheel_fuzz {

void DecodeSound(const std::uint8_t* data, std::size_t size) {
  QuietLog();
  std::string why;
  const auto clip = engine::DecodeAudioClip("Fuzz", std::span<const std::uint8_t>(data, size), &why);
  if (clip && (clip->channels() < 1 || clip->frequency() < 1)) Broken("a decoded clip has a format");
  // Refusing bad bytes is a normal outcome, but only with a reason given.
  if (!clip && why.empty()) Broken("a refused clip says why");
}

}  // namespace skywheel_fuzz
