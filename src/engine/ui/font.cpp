/*
 * Turns TrueType bytes into scaled metrics, laid-out lines and glyph atlases, with stb_truetype
 * doing the parsing and rasterising. Loading runs the table checks before stb parses the bytes,
 * and a font that fails either step is never returned. Layout works on decoded codepoints and
 * yields pen positions in layout units, while the atlas calls supply texture coordinates and quads
 * in baked pixels; the two meet only through the codepoint. Atlases are kept per baked size in the
 * font and are repacked whole when a new codepoint is requested, so an atlas's glyph entries are
 * only good together with its current texture.
 */
#include "engine/ui/font.h"

#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>

#include "engine/content/resources.h"
#include "engine/core/log.h"
#include "engine/ui/font_tables.h"

namespace engine {

// Keeps the stb types out of the header. `info` holds pointers into `bytes`, so the bytes must
// stay in place for as long as the font is used.
struct Font::Impl {
  MappedBytes bytes{std::vector<std::uint8_t>{}};
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;
  // Font units to pixels by em size, not by ascent-to-descent height: with 2048 units per em, size
  // 16 gives 16 / 2048 = 0.0078125.
  float ScaleFor(float fontSize) const { return stbtt_ScaleForMappingEmToPixels(&info, fontSize); }
};

// Defined here because unique_ptr needs the complete Impl to delete it.
Font::~Font() = default;

// Null covers both a codepoint never baked and one baked without ink, such as a space. The pointer
// refers into the map, which the next Bake of this atlas clears.
const FontAtlas::Glyph* FontAtlas::Find(std::uint32_t codepoint) const {
  auto it = glyphs.find(codepoint);
  return it == glyphs.end() ? nullptr : &it->second;
}

// The lead byte gives the number of continuation bytes and the top bits; each continuation adds
// six more. E2 82 AC starts at 0x02, becomes 0x82, then 0x20AC.
std::vector<std::uint32_t> DecodeUtf8(std::string_view text) {
  std::vector<std::uint32_t> out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    int extra = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // Checked before the continuation bytes are read, so a sequence cut off by the end of the text
    // is malformed rather than read past it.
    bool ok = i + static_cast<std::size_t>(extra) < text.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((cc & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Skips only the lead byte, so decoding picks up again at the next one and valid text after
      // a broken sequence survives. A cut E2 82 therefore gives two U+FFFD.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

std::shared_ptr<Font> Font::FromBytes(std::vector<std::uint8_t> bytes, std::string name) {
  return FromFile(MappedBytes(std::move(bytes)), std::move(name));
}

std::shared_ptr<Font> Font::FromFile(MappedBytes bytes, std::string name) {
  std::shared_ptr<Font> font(new Font());
  font->impl_ = std::make_unique<Impl>();
  font->impl_->bytes = std::move(bytes);
  font->name_ = std::move(name);
  auto& impl = *font->impl_;
  // Taken only after the move into Impl, since stb keeps this pointer and it has to refer to the
  // bytes the font owns.
  const unsigned char* data = impl.bytes.bytes().data();
  if (const std::string damage = CheckFontTables(impl.bytes.bytes()); !damage.empty()) {
    Log::Error("Not a TrueType font: " + font->name_ + " (" + damage + ")");
    return nullptr;
  }
  const int offset = stbtt_GetFontOffsetForIndex(data, 0);
  if (offset < 0 || !stbtt_InitFont(&impl.info, data, offset)) {
    Log::Error("Not a TrueType font: " + font->name_);
    return nullptr;
  }
  stbtt_GetFontVMetrics(&impl.info, &impl.ascent, &impl.descent, &impl.lineGap);
  return font;
}

std::shared_ptr<Font> Font::Load(std::string_view resourcePath) {
  // Fonts never change while the game runs: one copy per path for the whole process.
  static std::map<std::string, std::shared_ptr<Font>, std::less<>> cache;
  if (auto it = cache.find(resourcePath); it != cache.end()) return it->second;
  // Read, not mapped: a mapped file cut or rewritten under the running game would fault in the
  // middle of drawing text; read once, the bytes checked at load are the bytes drawn from.
  auto bytes = Resources::ReadBytes(resourcePath, {".ttf", ".otf"});
  if (!bytes) {
    Log::Error("Font not found: " + std::string(resourcePath));
    return nullptr;
  }
  auto font = FromBytes(std::move(*bytes), std::string(resourcePath));
  // Only successes are cached; a missing or damaged font is read, and its error logged, again on
  // the next call.
  if (font) cache.emplace(std::string(resourcePath), font);
  return font;
}

std::string Font::Check(std::string_view resourcePath) {
  auto bytes = Resources::ReadBytes(resourcePath, {".ttf", ".otf"});
  if (!bytes) return "not found";
  // FromBytes reports its reason only through the log, so a grown log means the last message is
  // that reason.
  const std::size_t before = Log::Captured().size();
  const auto font = FromBytes(std::move(*bytes), std::string(resourcePath));
  if (!font) {
    const auto& log = Log::Captured();
    return log.size() > before ? log.back().message : "not a TrueType font";
  }
  std::string missing;
  for (std::uint32_t c = 0x21; c < 0x7F; ++c) {
    if (!font->HasGlyph(c)) missing += static_cast<char>(c);
  }
  return missing.empty() ? std::string() : "no glyph for '" + missing + "'";
}

float Font::Advance(std::uint32_t codepoint, std::uint32_t next, float fontSize) const {
  int advance = 0, bearing = 0;
  stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(codepoint), &advance, &bearing);
  int kern =
      next ? stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(codepoint), static_cast<int>(next))
           : 0;
  // Advance and kerning are both in font units, so they are added first and scaled once.
  return static_cast<float>(advance + kern) * impl_->ScaleFor(fontSize);
}

float Font::Ascent(float fontSize) const {
  return static_cast<float>(impl_->ascent) * impl_->ScaleFor(fontSize);
}
float Font::Descent(float fontSize) const {
  return static_cast<float>(impl_->descent) * impl_->ScaleFor(fontSize);
}
float Font::LineHeight(float fontSize) const {
  // Descent is negative, so subtracting it adds the depth below the baseline: 1900 - (-480) + 0
  // gives 2380 units.
  return static_cast<float>(impl_->ascent - impl_->descent + impl_->lineGap) * impl_->ScaleFor(fontSize);
}
bool Font::HasGlyph(std::uint32_t codepoint) const {
  // A damaged map may name a glyph the font does not have.
  const int glyph = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint));
  // Index 0 is the font's "missing glyph" entry, so it counts as not having the codepoint.
  return glyph != 0 && glyph < impl_->info.numGlyphs;
}

namespace {

// Encodes the half-open range [from, to), the inverse of DecodeUtf8: 0x20AC becomes E2 82 AC.
// Bytes that were malformed in the input come out as an encoded U+FFFD.
std::string EncodeUtf8(const std::vector<std::uint32_t>& cps, std::size_t from, std::size_t to) {
  std::string s;
  for (std::size_t i = from; i < to; ++i) {
    const std::uint32_t c = cps[i];
    if (c < 0x80) {
      s += static_cast<char>(c);
    } else if (c < 0x800) {
      s += static_cast<char>(0xC0 | (c >> 6));
      s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      s += static_cast<char>(0xE0 | (c >> 12));
      s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      s += static_cast<char>(0xF0 | (c >> 18));
      s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return s;
}

struct LineSpan {
  std::size_t from, to;  // codepoints [from, to), spaces at a wrap point dropped
};

}  // namespace

TextLayout Font::Layout(std::string_view text, const glm::vec2& size,
                        const TextLayoutSettings& settings) const {
  TextLayout layout;
  const float fontSize = std::max(settings.fontSize, 0.0f);
  layout.lineHeight = LineHeight(fontSize) * settings.lineSpacing;
  const auto cps = DecodeUtf8(text);
  // `end` bounds the kerning, so the last codepoint of a line is not kerned towards one that is
  // drawn on the next line.
  auto advanceAt = [&](std::size_t i, std::size_t end) {
    const std::uint32_t next = i + 1 < end ? cps[i + 1] : 0;
    return Advance(cps[i], next, fontSize);
  };
  auto widthOf = [&](std::size_t from, std::size_t to) {
    float w = 0;
    for (std::size_t i = from; i < to; ++i) w += advanceAt(i, to);
    return w;
  };

  // Break into lines: hard breaks always, soft breaks at spaces when wrapping into a width.
  std::vector<LineSpan> spans;
  const bool wrap = settings.horizontalOverflow == TextOverflow::Wrap && size.x > 0;
  std::size_t start = 0;
  // Runs one step past the last codepoint so that the end of the text closes a line like '\n'
  // does. Empty text gives one empty line, and "a\n" gives two lines.
  for (std::size_t i = 0; i <= cps.size(); ++i) {
    if (i < cps.size() && cps[i] != '\n') continue;
    std::size_t lineStart = start;
    const std::size_t lineEnd = i;
    // Each pass cuts one line off the front and measures the rest again. With advances of 10 and
    // no kerning, "ab cd" in a width of 40 fits "ab c", falls back to the space and gives "ab",
    // then "cd".
    while (wrap && lineStart < lineEnd && widthOf(lineStart, lineEnd) > size.x) {
      // Longest prefix that fits, ending before a space; a word wider than the box is cut.
      std::size_t fit = lineStart;
      float w = 0;
      std::size_t lastSpace = lineEnd;
      for (std::size_t k = lineStart; k < lineEnd; ++k) {
        const float a = Advance(cps[k], k + 1 < lineEnd ? cps[k + 1] : 0, fontSize);
        if (cps[k] == ' ') lastSpace = k;
        // The first codepoint is accepted even if it is wider than the box; without that, `fit`
        // would stay at `lineStart` and the loop would never advance.
        if (w + a > size.x && k > lineStart) break;
        w += a;
        fit = k + 1;
      }
      std::size_t cut = fit;
      std::size_t next = fit;
      if (fit < lineEnd && cps[fit] == ' ') {
        // The prefix ends exactly at a word's end, so nothing has to be given back; only the space
        // is dropped.
        next = fit + 1;
      } else if (lastSpace != lineEnd && lastSpace >= lineStart && lastSpace < fit && lastSpace > lineStart) {
        // The prefix ends inside a word, so the whole word moves to the next line. A space at
        // `lineStart` itself does not count, as cutting there would leave an empty line.
        cut = lastSpace;
        next = lastSpace + 1;
      }
      spans.push_back({lineStart, cut});
      lineStart = next;
      while (lineStart < lineEnd && cps[lineStart] == ' ') ++lineStart;
    }
    spans.push_back({lineStart, lineEnd});
    start = i + 1;
  }

  // Relies on the numbering of TextAnchor, three columns to a row: MiddleRight is 5, so column 2
  // and row 1.
  const int column = static_cast<int>(settings.alignment) % 3;  // 0 left, 1 centre, 2 right
  const int row = static_cast<int>(settings.alignment) / 3;     // 0 upper, 1 middle, 2 lower
  const float ascent = Ascent(fontSize);
  const float descent = Descent(fontSize);
  // The last line counts only its ascent and descent, not a full line height: 3 lines of 20 with
  // ascent 15 and descent -4 make 2 * 20 + 19 = 59.
  const float blockHeight =
      spans.empty() ? 0 : layout.lineHeight * static_cast<float>(spans.size() - 1) + (ascent - descent);
  layout.totalHeight = blockHeight;
  // y grows upwards, so `top` is the block's upper edge. For that 59-high block centred in a
  // height of 100 it is 50 + 29.5 = 79.5, which puts the first baseline at 64.5.
  float top = size.y;
  if (row == 1) top = size.y * 0.5f + blockHeight * 0.5f;
  if (row == 2) top = blockHeight;

  float baseline = top - ascent;
  for (const auto& span : spans) {
    TextLayout::Line line;
    line.text = EncodeUtf8(cps, span.from, span.to);
    line.width = widthOf(span.from, span.to);
    line.baseline = baseline;
    line.left = column == 0 ? 0 : column == 1 ? (size.x - line.width) * 0.5f : size.x - line.width;
    float pen = line.left;
    for (std::size_t i = span.from; i < span.to; ++i) {
      // Spaces and tabs place no glyph but still move the pen below.
      if (cps[i] != ' ' && cps[i] != '\t') layout.glyphs.push_back({cps[i], {pen, baseline}});
      pen += advanceAt(i, span.to);
    }
    layout.maxLineWidth = std::max(layout.maxLineWidth, line.width);
    layout.lines.push_back(std::move(line));
    baseline -= layout.lineHeight;
  }
  return layout;
}

namespace {

// Printable Latin-1 plus the punctuation text usually needs.
const std::vector<std::uint32_t>& PrintableSet() {
  static const std::vector<std::uint32_t> set = [] {
    std::vector<std::uint32_t> cps;
    for (std::uint32_t c = 32; c < 127; ++c) cps.push_back(c);
    for (std::uint32_t c = 160; c < 256; ++c) cps.push_back(c);
    for (std::uint32_t c :
         {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2122, 0xFFFD}) {
      cps.push_back(c);
    }
    return cps;
  }();
  return set;
}

}  // namespace

int Font::BakedSize(int pixelSize) {
  // Clamped before rounding, so the result stays within 4 to 256: 33 gives 36, 65 gives 72, 129
  // gives 144 and 250 gives 256.
  pixelSize = std::clamp(pixelSize, 4, 256);
  if (pixelSize <= 32) return pixelSize;
  // Steps of about 6-12 %, rounded up so glyphs are drawn at most that much smaller than baked.
  const int step = pixelSize <= 64 ? 4 : pixelSize <= 128 ? 8 : 16;
  return std::min(256, (pixelSize + step - 1) / step * step);
}

// Uses the clamped size exactly, without BakedSize's steps. Both overloads share `atlases_`, so
// where their sizes coincide the printable set joins the glyphs already requested there.
const FontAtlas& Font::Atlas(int pixelSize) {
  pixelSize = std::clamp(pixelSize, 4, 256);
  FontAtlas& atlas = atlases_[pixelSize];
  atlas.pixelSize = pixelSize;
  if (atlas.wholeSet) return atlas;
  atlas.baked.insert(PrintableSet().begin(), PrintableSet().end());
  atlas.wholeSet = true;
  Bake(atlas);
  return atlas;
}

// The reference stays valid as other sizes are added, since map entries do not move, but a later
// call for the same size may replace its texture and glyphs.
const FontAtlas& Font::Atlas(int pixelSize, std::span<const std::uint32_t> codepoints) {
  const int size = BakedSize(pixelSize);
  FontAtlas& atlas = atlases_[size];
  atlas.pixelSize = size;
  bool missing = !atlas.texture;
  // The insert stands left of `||` so that it runs for every codepoint; the other way round, the
  // first missing one would short-circuit the rest.
  for (std::uint32_t c : codepoints) missing = atlas.baked.insert(c).second || missing;
  if (missing) Bake(atlas);
  return atlas;
}

// Packs every codepoint of atlas.baked afresh. The texture is a new one: batches built earlier in
// the frame keep the old texture their coordinates belong to.
void Font::Bake(FontAtlas& atlas) {
  std::vector<int> codepoints(atlas.baked.begin(), atlas.baked.end());
  std::vector<stbtt_packedchar> packed(codepoints.size());
  stbtt_pack_range range{};
  // STBTT_POINT_SIZE makes stb scale by em size, as ScaleFor does, so baked glyphs match the
  // layout's advances.
  range.font_size = STBTT_POINT_SIZE(static_cast<float>(atlas.pixelSize));
  range.array_of_unicode_codepoints = codepoints.data();
  range.num_chars = static_cast<int>(codepoints.size());
  range.chardata_for_range = packed.data();

  // The smallest power-of-two square that can hold the glyphs' boxes (a glyph box is at most
  // about a pixel size square).
  const double area = static_cast<double>(codepoints.size()) * atlas.pixelSize * atlas.pixelSize * 0.5;
  int side = 64;
  while (side < 4096 && static_cast<double>(side) * side < area) side *= 2;
  std::vector<unsigned char> coverage;
  // The estimate can be too small, so a failed packing starts over on a cleared square of twice
  // the side, up to 4096.
  for (;; side *= 2) {
    coverage.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 0);
    stbtt_pack_context pc;
    // The one pixel of padding keeps neighbouring glyphs from bleeding into each other when the
    // texture is filtered.
    if (!stbtt_PackBegin(&pc, coverage.data(), side, side, 0, 1, nullptr)) break;
    const int ok = stbtt_PackFontRanges(&pc, impl_->bytes.bytes().data(), 0, &range, 1);
    stbtt_PackEnd(&pc);
    if (ok || side >= 4096) break;
  }

  // The texture's rows go bottom-up; stb writes top-down.
  const auto row = static_cast<std::size_t>(side);
  // Swaps each row of the upper half with its mirror in the lower half; going over all rows would
  // swap them back.
  for (std::size_t y = 0; y < row / 2; ++y) {
    std::swap_ranges(coverage.begin() + static_cast<std::ptrdiff_t>(y * row),
                     coverage.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                     coverage.begin() + static_cast<std::ptrdiff_t>((row - 1 - y) * row));
  }
  atlas.texture = std::make_shared<Texture>();
  atlas.texture->SetCoverage(side, side, std::move(coverage));
  atlas.texture->name = name_ + "@" + std::to_string(atlas.pixelSize);
  // The old entries hold coordinates into the previous texture, so none may survive the repacking.
  atlas.glyphs.clear();
  const float inv = 1.0f / static_cast<float>(side);
  for (std::size_t i = 0; i < codepoints.size(); ++i) {
    const auto& p = packed[i];
    if (p.x1 <= p.x0 || p.y1 <= p.y0) continue;  // no ink (space) or not in the font
    // stb draws the font's "missing glyph" picture for an unmapped codepoint; skipping it here
    // makes Find return null instead.
    if (!HasGlyph(static_cast<std::uint32_t>(codepoints[i]))) continue;
    FontAtlas::Glyph g;
    // v is mirrored to match the flipped rows, so stb's lower edge y1 becomes the minimum: with
    // side 128, y0 = 0 and y1 = 16 give v from 0.875 to 1.
    g.uvMin = {static_cast<float>(p.x0) * inv, 1.0f - static_cast<float>(p.y1) * inv};
    g.uvMax = {static_cast<float>(p.x1) * inv, 1.0f - static_cast<float>(p.y0) * inv};
    // stb's offsets grow downwards from the baseline, so they are negated and swap roles: yoff -10
    // and yoff2 2 become a quad from -2 to 10.
    g.offsetMin = {p.xoff, -p.yoff2};
    g.offsetMax = {p.xoff2, -p.yoff};
    atlas.glyphs.emplace(static_cast<std::uint32_t>(codepoints[i]), g);
  }
}

}  // namespace engine
