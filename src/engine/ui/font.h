#pragma once
// Fonts for text labels: TrueType files by resource path, their glyphs baked into an atlas
// texture per pixel size, and the layout of a string inside a rectangle (wrapping, alignment).
#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/mapped_bytes.h"
#include "engine/content/texture.h"

namespace engine {

enum class TextAnchor {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8,
};

enum class TextOverflow { Wrap = 0, Overflow = 1 };

// Glyphs of one font baked at one pixel size, their coverage a byte a pixel (Texture::coverage).
struct FontAtlas {
  struct Glyph {
    glm::vec2 uvMin{0.0f}, uvMax{0.0f};
    // Quad relative to the pen on the baseline, in baked pixels, y up.
    glm::vec2 offsetMin{0.0f}, offsetMax{0.0f};
  };
  int pixelSize = 0;
  TexturePtr texture;
  std::map<std::uint32_t, Glyph> glyphs;
  std::set<std::uint32_t> baked;  // codepoints packed so far (with or without ink)
  bool wholeSet = false;          // the printable set is among them
  const Glyph* Find(std::uint32_t codepoint) const;
};

struct TextLayoutSettings {
  float fontSize = 14.0f;  // em size in layout units
  float lineSpacing = 1.0f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  TextOverflow horizontalOverflow = TextOverflow::Wrap;
};

struct TextLayout {
  struct PlacedGlyph {
    std::uint32_t codepoint;
    glm::vec2 pen;  // baseline origin, layout units, relative to the rectangle's lower-left
  };
  struct Line {
    std::string text;  // UTF-8, without the break
    float width = 0;
    float baseline = 0;  // y of the baseline
    float left = 0;      // x where the line starts
  };
  std::vector<Line> lines;
  std::vector<PlacedGlyph> glyphs;
  float lineHeight = 0;
  float totalHeight = 0;
  float maxLineWidth = 0;
};

class Font {
 public:
  // The font at a resource path ("Fonts/DejaVuSans"), loaded once; null (and an error naming it)
  // when the file is missing or not a font.
  static std::shared_ptr<Font> Load(std::string_view resourcePath);
  static std::shared_ptr<Font> FromBytes(std::vector<std::uint8_t> bytes, std::string name);
  // What is wrong with the font at `resourcePath` as the game would load it (missing, not a font,
  // or without a glyph of printable ASCII, which the interface's texts are written in); empty
  // when it is fine. Reads the file afresh, bypassing the cache.
  static std::string Check(std::string_view resourcePath);
  static std::shared_ptr<Font> FromFile(MappedBytes bytes, std::string name);
  ~Font();

  const std::string& name() const { return name_; }
  // Advance of a codepoint at `fontSize`, with the kerning towards `next` (0 = none).
  float Advance(std::uint32_t codepoint, std::uint32_t next, float fontSize) const;
  float Ascent(float fontSize) const;
  float Descent(float fontSize) const;  // negative: below the baseline
  float LineHeight(float fontSize) const;
  bool HasGlyph(std::uint32_t codepoint) const;

  // Lays `text` out in a rectangle of `size` (lower-left at the origin).
  TextLayout Layout(std::string_view text, const glm::vec2& size, const TextLayoutSettings& settings) const;
  // The atlas for a pixel size, baked on first use (printable Latin-1 and common punctuation).
  const FontAtlas& Atlas(int pixelSize);
  // The atlas a text of `codepoints` draws from at about `pixelSize`: only the glyphs asked for
  // are baked (a whole set at title sizes runs to megabytes), and sizes above 32 pixels come in
  // steps, so a text that grows or shrinks bakes a few atlases, not one per pixel. The atlas's
  // pixelSize tells the size it was baked at.
  const FontAtlas& Atlas(int pixelSize, std::span<const std::uint32_t> codepoints);
  // The size Atlas(pixelSize, codepoints) bakes at.
  static int BakedSize(int pixelSize);

 private:
  Font() = default;
  void Bake(FontAtlas& atlas);
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string name_;
  std::map<int, FontAtlas> atlases_;
};

using FontPtr = std::shared_ptr<Font>;

// Decodes UTF-8; malformed bytes become U+FFFD.
std::vector<std::uint32_t> DecodeUtf8(std::string_view text);

}  // namespace engine
