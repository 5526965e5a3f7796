// Fonts that are damaged on disk, or cut while the game draws with them: a clear error at load,
// or drawing on from what was loaded, never a fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "engine/core/log.h"
#include "engine/ui/font.h"
#include "support/temp_assets.h"

namespace {

using engine::Font;

std::vector<std::uint8_t> RealFont() {
  std::ifstream in(engine::Resources::Root() / "Fonts/DejaVuSans-Bold.ttf", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(FontDamage, AFontCutWhileTheGameRunsDrawsOnFromWhatWasLoaded) {
  const auto bytes = RealFont();
  ASSERT_GT(bytes.size(), 100000u);
  testing_support::TempAssets assets;
  assets.Write("Fonts/CutLater.ttf", std::string(bytes.begin(), bytes.end()));
  const auto font = Font::Load("Fonts/CutLater");
  ASSERT_NE(font, nullptr);
  std::filesystem::resize_file(assets.root() / "Fonts/CutLater.ttf", 0);

  // Glyphs read for the first time after the cut, at sizes not baked before.
  const auto text = engine::DecodeUtf8("STAGE CLEAR! +100 \xC3\x84\xC3\x96\xC3\x9C \xE2\x82\xAC 0123456789");
  const auto layout = font->Layout("STAGE CLEAR! +100", {400, 100}, {});
  EXPECT_GT(layout.maxLineWidth, 0.0f);
  const auto& atlas = font->Atlas(61, text);
  ASSERT_NE(atlas.texture, nullptr);
  EXPECT_NE(atlas.Find('S'), nullptr);
  EXPECT_NE(atlas.Find(0x20AC), nullptr);
}

TEST(FontDamage, DamagedFontFilesAreRefusedWithTheReason) {
  const auto good = RealFont();
  ASSERT_GT(good.size(), 100000u);
  std::mt19937 rng(22);
  std::vector<std::uint8_t> random(good.size());
  for (auto& b : random) b = static_cast<std::uint8_t>(rng());
  // The header and table directory kept, everything they point at scrambled.
  std::vector<std::uint8_t> scrambled = good;
  for (std::size_t i = 12 + 16 * 19; i < scrambled.size(); ++i)
    scrambled[i] = static_cast<std::uint8_t>(rng());
  auto cut = [&](std::size_t size) { return std::vector<std::uint8_t>(good.begin(), good.begin() + size); };
  const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
      {"empty", {}},
      {"3 bytes", cut(3)},
      {"100 bytes", cut(100)},
      {"half", cut(good.size() / 2)},
      {"a kilobyte short", cut(good.size() - 1024)},
      {"random", random},
      {"scrambled tables", scrambled},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    engine::Log::ClearCapture();
    EXPECT_EQ(Font::FromBytes(bytes, name), nullptr);
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, std::string("Not a TrueType font: ") + name));
  }
  EXPECT_NE(Font::FromBytes(good, "whole"), nullptr);
}

}  // namespace
