#pragma once
// What the sound targets share: decode one input as the clip loader does (it tells the formats
// apart by their bytes) and hold the decoder to its word.
#include <cstddef>
#include <cstdint>

namespace skywheel_fuzz {
void DecodeSound(const std::uint8_t* data, std::size_t size);
}  // namespace skywheel_fuzz
