#pragma once
// Reading JSON (and its binary form, CBOR) that came from outside: files, stored preferences.
// Nesting is limited, since everything that walks a value afterwards (dump, builders, converters)
// recurses, and a phone's thread stack is small. Messages quote foreign values in short only.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// Deeper than any content or save the game writes; shallow enough for a small stack.
inline constexpr int kJsonMaxDepth = 128;

struct JsonRead {
  nlohmann::json value;  // discarded on failure
  std::string error;     // empty on success: "not valid JSON (...)", "nested deeper than 128 levels"
  bool ok() const { return error.empty(); }
};

JsonRead ReadJson(std::string_view text, int maxDepth = kJsonMaxDepth);
JsonRead ReadCbor(std::span<const std::uint8_t> bytes, int maxDepth = kJsonMaxDepth);

// A short description of a foreign value for a message: a scalar as its text, cut at `maxChars`;
// an object or array by its kind and size, never its contents.
std::string JsonExcerpt(const nlohmann::json& value, std::size_t maxChars = 40);

}  // namespace engine
