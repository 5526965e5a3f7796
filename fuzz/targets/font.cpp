// Font files, as text labels load them and draw with them: a font that is accepted lays text out
// and bakes its glyphs without reading outside its bytes.
#include "engine/ui/font.h"

#include <vector>

#include "fuzz_target.h"

SKYWHEEL_FUZZ_TARGET(font) {
  auto font = engine::Font::FromBytes(std::vector<std::uint8_t>(data, data + size), "fuzz");
  if (!font) return 0;
  font->Layout("Level 05 +100 STAGE CLEAR!", {200, 50}, {});
  const auto codepoints = engine::DecodeUtf8("0123456789 AaBbCc!?");
  font->Atlas(12, codepoints);
  return 0;
}
