#pragma once
// Saving pictures (screenshots, captures) as PNG files.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// `rgba` is width x height RGBA8 with rows bottom-up, as GL reads them. False (and `error` set)
// when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string* error = nullptr);

}  // namespace engine
