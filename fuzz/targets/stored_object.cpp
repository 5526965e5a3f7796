// Objects stored in preferences as their binary form (CBOR), read back by the game.
#include <span>

#include "engine/core/json_read.h"
#include "fuzz_target.h"
#include "fuzz_world.h"

SKYWHEEL_FUZZ_TARGET(stored_object) {
  skywheel_fuzz::QuietLog();
  const auto read = engine::ReadCbor(std::span<const std::uint8_t>(data, size));
  if (!read.ok()) return 0;
  (void)engine::JsonExcerpt(read.value);
  (void)nlohmann::json::to_cbor(read.value);
  return 0;
}
