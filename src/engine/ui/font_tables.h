#pragma once
// Checks that a TrueType file's tables lie inside the file and agree with each other before the
// rasteriser reads it: the rasteriser trusts every offset it finds, so a cut or damaged font would
// make it read past the end of the bytes.
#include <cstdint>
#include <span>
#include <string>

namespace engine {

// Empty when the font's tables are whole; otherwise what is wrong, for the log.
std::string CheckFontTables(std::span<const std::uint8_t> bytes);

}  // namespace engine
