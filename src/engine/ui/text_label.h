#pragma once
// A text label: a string laid out in its rectangle with a TrueType font, drawn from a glyph atlas
// baked at the size it appears on screen.
#include <string>

#include "engine/ui/font.h"
#include "engine/ui/graphic.h"

namespace engine {

enum class FontStyle { Normal = 0, Bold = 1 };

class TextLabel : public Graphic {
 public:
  static void Describe(TypeBuilder& t);
  static constexpr const char* kDefaultFont = "Fonts/DejaVuSans";
  static constexpr const char* kDefaultBoldFont = "Fonts/DejaVuSans-Bold";

  std::string text;
  // Resource path of the font; empty = DejaVu Sans in the chosen style.
  std::string font;
  FontStyle fontStyle = FontStyle::Normal;
  float fontSize = 14.0f;  // canvas units
  float lineSpacing = 1.0f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  TextOverflow horizontalOverflow = TextOverflow::Wrap;

  TextLabel() { raycastTarget = false; }

  const std::string& GetText() const { return text; }
  void SetText(std::string value) { text = std::move(value); }

  // The font in use (null when it cannot be loaded; the label then draws nothing).
  FontPtr ResolveFont();
  // The label's text laid out in its rectangle (lower-left of the rectangle at the origin).
  const TextLayout& Layout();
  // Width and height the text needs without wrapping.
  glm::vec2 PreferredSize();

  void AppendBatches(const glm::mat4& toScreen, std::vector<OverlayBatch>& out) override;

 private:
  FontPtr resolved_;
  std::string resolvedPath_;
  // The last layout and what it was made from: labels rarely change between frames.
  struct LayoutKey {
    std::string text;
    const Font* font = nullptr;
    glm::vec2 size{0.0f};
    float fontSize = 0, lineSpacing = 0;
    TextAnchor alignment = TextAnchor::UpperLeft;
    TextOverflow overflow = TextOverflow::Wrap;
    bool operator==(const LayoutKey&) const = default;
  };
  LayoutKey cachedKey_;
  TextLayout cachedLayout_;
  bool hasCache_ = false;
};

}  // namespace engine
