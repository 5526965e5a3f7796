/*
 * Turns a string into textured quads, one per drawn glyph. The font is resolved by path, the
 * layout is computed in local units and cached under its inputs, and the atlas is chosen by the
 * size the text has on screen. Drawing then scales each baked glyph back to local units and lets
 * the matrix carry it to pixels.
 */
#include "engine/ui/text_label.h"

#include <cmath>

#include "engine/ui/rect_transform.h"

namespace engine {

void TextLabel::Describe(TypeBuilder& t) {
  Graphic::Describe(t);
  t.Name("TextLabel");
  t.Field("text", &TextLabel::text);
  t.Field("font", &TextLabel::font);
  t.Field("fontStyle", &TextLabel::fontStyle);
  t.Field("fontSize", &TextLabel::fontSize);
  t.Field("lineSpacing", &TextLabel::lineSpacing);
  t.Field("alignment", &TextLabel::alignment);
  t.Field("horizontalOverflow", &TextLabel::horizontalOverflow);
}

FontPtr TextLabel::ResolveFont() {
  std::string path = font;
  if (path.empty()) path = fontStyle == FontStyle::Bold ? kDefaultBoldFont : kDefaultFont;
  // A failed load leaves the pointer null, so the next call tries again even with the same path.
  if (!resolved_ || path != resolvedPath_) {
    resolvedPath_ = path;
    resolved_ = Font::Load(path);
  }
  return resolved_;
}

const TextLayout& TextLabel::Layout() {
  static const TextLayout empty;
  FontPtr f = ResolveFont();
  if (!f) return empty;
  RectTransform* rt = rectTransform();
  const glm::vec2 size = rt ? rt->rect().size : glm::vec2(0.0f);
  // Holds everything passed to the font's layout; a new setting must be added here too, or
  // changing it would return a stale layout. The returned reference shows new contents after a
  // later recomputation.
  LayoutKey key{text, f.get(), size, fontSize, lineSpacing, alignment, horizontalOverflow};
  if (hasCache_ && key == cachedKey_) return cachedLayout_;
  TextLayoutSettings settings;
  settings.fontSize = fontSize;
  settings.lineSpacing = lineSpacing;
  settings.alignment = alignment;
  settings.horizontalOverflow = horizontalOverflow;
  cachedLayout_ = f->Layout(text, size, settings);
  cachedKey_ = std::move(key);
  hasCache_ = true;
  return cachedLayout_;
}

glm::vec2 TextLabel::PreferredSize() {
  FontPtr f = ResolveFont();
  if (!f) return glm::vec2(0.0f);
  TextLayoutSettings settings;
  settings.fontSize = fontSize;
  settings.lineSpacing = lineSpacing;
  // Without wrapping the zero-size rectangle does not limit the lines. The cache is bypassed, so
  // measuring leaves the drawn layout alone.
  settings.horizontalOverflow = TextOverflow::Overflow;
  const TextLayout layout = f->Layout(text, glm::vec2(0.0f), settings);
  return {layout.maxLineWidth, layout.totalHeight};
}

void TextLabel::AppendBatches(const glm::mat4& toScreen, std::vector<OverlayBatch>& out) {
  if (text.empty() || fontSize <= 0) return;
  FontPtr f = ResolveFont();
  RectTransform* rt = rectTransform();
  if (!f || !rt) return;
  // Bake at the size the text has on screen so glyphs map one texel to one pixel.
  const float pixelsPerUnit = glm::length(glm::vec3(toScreen[1]));
  // The length of the matrix's y column is the vertical scale: size 14 at scale 1.5 bakes at 21
  // pixels. Text that rounds to zero pixels is not drawn.
  const int pixelSize = static_cast<int>(std::lround(fontSize * pixelsPerUnit));
  if (pixelSize < 1) return;
  const UiRect r = rt->rect();
  const TextLayout& layout = Layout();
  std::vector<std::uint32_t> codepoints;
  codepoints.reserve(layout.glyphs.size() + 2);
  for (const auto& g : layout.glyphs) codepoints.push_back(g.codepoint);
  codepoints.insert(codepoints.end(), {0xFFFD, '?'});  // stand-ins for what the font lacks
  const FontAtlas& atlas = f->Atlas(pixelSize, codepoints);
  // Converts baked pixels to local units, using the atlas's real size because it may differ from
  // the one requested: font size 20 from a 40-pixel atlas gives 0.5.
  const float k = fontSize / static_cast<float>(atlas.pixelSize);

  OverlayBatch batch;
  batch.texture = atlas.texture;
  batch.material = material;
  batch.alphaIsCoverage = true;
  const glm::vec4 c = drawColor();
  for (const auto& g : layout.glyphs) {
    const FontAtlas::Glyph* glyph = atlas.Find(g.codepoint);
    if (!glyph) glyph = atlas.Find(0xFFFD);
    if (!glyph) glyph = atlas.Find('?');
    if (!glyph) continue;
    // Pens count from the lower-left corner, but local units count from the pivot: with the corner
    // at -50, a pen at 4 lands at -46.
    const glm::vec2 origin = r.min + g.pen;
    AppendQuad(batch, toScreen, origin + glyph->offsetMin * k, origin + glyph->offsetMax * k, glyph->uvMin,
               glyph->uvMax, c);
  }
  if (!batch.indices.empty()) out.push_back(std::move(batch));
}

}  // namespace engine
