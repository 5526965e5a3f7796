// Text layout with the DejaVu font: wrapping, alignment, line breaks, and the glyph batches.
#include <algorithm>

#include "engine/core/log.h"
#include "ui_test_support.h"

namespace {

using engine::Font;
using engine::TextAnchor;
using engine::TextLayoutSettings;
using engine::TextOverflow;

// Lays out strings with a real font and checks line text, widths and positions, then the glyph
// atlases and the quads that labels draw from them. SetUp loads the font, and the tests drive it
// through Layout with a TextLayoutSettings or through Atlas with a pixel size and optional code
// points. Positions are measured upwards from the bottom of the box. The label tests go one level
// higher: a canvas builds batches, whose textures must be the ones the font's atlas holds.
class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font = Font::Load("Fonts/DejaVuSans");
    ASSERT_NE(font, nullptr);
  }
  engine::FontPtr font;
};

TEST_F(TextLayoutTest, WrapsAtSpacesWithinTheWidth) {
  TextLayoutSettings s;
  s.fontSize = 40;
  // A zero-sized box sets no width limit here, which gives the natural width of the word to size
  // the next box by.
  const float oneWord = font->Layout("Stage", {0, 0}, s).maxLineWidth;
  // At 2.2 words wide the box takes two words and the space between them, but not a third word.
  const auto layout = font->Layout("Stage Stage Stage", {oneWord * 2.2f, 500}, s);
  ASSERT_EQ(layout.lines.size(), 2u);
  EXPECT_EQ(layout.lines[0].text, "Stage Stage");
  EXPECT_EQ(layout.lines[1].text, "Stage");
  for (const auto& line : layout.lines) EXPECT_LE(line.width, oneWord * 2.2f);
  // Y grows upwards, so the first baseline is the larger one and the difference is positive.
  EXPECT_NEAR(layout.lines[0].baseline - layout.lines[1].baseline, layout.lineHeight, 1e-3f);
}

TEST_F(TextLayoutTest, OverflowKeepsOneLineAndHardBreaksAlwaysBreak) {
  TextLayoutSettings s;
  s.fontSize = 40;
  s.horizontalOverflow = TextOverflow::Overflow;
  EXPECT_EQ(font->Layout("a long line of text", {50, 100}, s).lines.size(), 1u);
  // Two newlines in a row leave an empty line between them, which still counts: one, two, empty,
  // four.
  const auto layout = font->Layout("one\ntwo\n\nfour", {50, 100}, s);
  ASSERT_EQ(layout.lines.size(), 4u);
  EXPECT_EQ(layout.lines[1].text, "two");
  EXPECT_EQ(layout.lines[2].text, "");
}

TEST_F(TextLayoutTest, AWordWiderThanTheBoxIsCut) {
  TextLayoutSettings s;
  s.fontSize = 40;
  const float width = font->Layout("WWW", {0, 0}, s).maxLineWidth;
  // The extra unit absorbs rounding and is too little for a fourth W, so nine letters split into
  // three lines of three.
  const auto layout = font->Layout("WWWWWWWWW", {width + 1, 100}, s);
  ASSERT_EQ(layout.lines.size(), 3u);
  for (const auto& line : layout.lines) EXPECT_EQ(line.text, "WWW");
}

TEST_F(TextLayoutTest, AlignmentPlacesLinesInTheBox) {
  TextLayoutSettings s;
  s.fontSize = 30;
  const glm::vec2 box(600, 300);
  struct Case {
    TextAnchor anchor;
    float leftFraction;  // 0 left, 0.5 centred, 1 right (of the spare width)
    int row;             // 0 top, 1 middle, 2 bottom
  };
  for (const Case c : {Case{TextAnchor::UpperLeft, 0, 0}, Case{TextAnchor::MiddleCenter, 0.5f, 1},
                       Case{TextAnchor::LowerRight, 1, 2}, Case{TextAnchor::UpperCenter, 0.5f, 0}}) {
    SCOPED_TRACE(static_cast<int>(c.anchor));
    s.alignment = c.anchor;
    const auto layout = font->Layout("Level 05", box, s);
    ASSERT_EQ(layout.lines.size(), 1u);
    const auto& line = layout.lines[0];
    EXPECT_NEAR(line.left, (box.x - line.width) * c.leftFraction, 1e-3f);
    // Ascent and Descent are both added to the baseline, so Descent is a signed offset.
    const float top = line.baseline + font->Ascent(30);
    const float bottom = line.baseline + font->Descent(30);
    // Each row pins a different part of the line: its top at 300, its middle at 150, or its bottom
    // at 0.
    const float measured = c.row == 0 ? top : c.row == 1 ? (top + bottom) * 0.5f : bottom;
    const float wanted = c.row == 0 ? box.y : c.row == 1 ? box.y * 0.5f : 0.0f;
    EXPECT_NEAR(measured, wanted, 1e-3f);
  }
}

TEST_F(TextLayoutTest, SizeScalesTheLayout) {
  TextLayoutSettings s;
  s.fontSize = 20;
  const float small = font->Layout("Coins 12", {0, 0}, s).maxLineWidth;
  s.fontSize = 40;
  EXPECT_NEAR(font->Layout("Coins 12", {0, 0}, s).maxLineWidth, small * 2, 1e-2f);
}

TEST(Utf8, DecodesMultiByteAndReplacesBrokenBytes) {
  // C3 A9 carries the bits 3 and 0x29, giving 0xE9; E2 82 AC carries 2, 2 and 0x2C, giving 0x20AC.
  EXPECT_EQ(engine::DecodeUtf8("A\xC3\xA9\xE2\x82\xAC"), (std::vector<std::uint32_t>{'A', 0xE9, 0x20AC}));
  // A lead byte with no continuation after it gives one replacement character instead of being
  // dropped.
  EXPECT_EQ(engine::DecodeUtf8("\xC3"), (std::vector<std::uint32_t>{0xFFFD}));
  // FF can never occur in UTF-8; it is replaced alone, and the letter after it survives.
  EXPECT_EQ(engine::DecodeUtf8("\xFFz"), (std::vector<std::uint32_t>{0xFFFD, 'z'}));
}

TEST(FontLoading, MissingOrBrokenFontsAreReportedNotFatal) {
  // Errors captured earlier are cleared so that they cannot satisfy the checks below.
  engine::Log::ClearCapture();
  EXPECT_EQ(Font::Load("Fonts/NoSuchFont"), nullptr);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "Fonts/NoSuchFont"));
  EXPECT_EQ(Font::FromBytes({1, 2, 3, 4}, "junk"), nullptr);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "junk"));
}

TEST_F(TextLayoutTest, AtlasHoldsCoverageForPrintableGlyphs) {
  const auto& atlas = font->Atlas(32);
  ASSERT_NE(atlas.texture, nullptr);
  EXPECT_GT(atlas.texture->width(), 0);
  const auto* g = atlas.Find('A');
  ASSERT_NE(g, nullptr);
  EXPECT_LT(g->uvMin.x, g->uvMax.x);
  EXPECT_LT(g->uvMin.y, g->uvMax.y);
  EXPECT_NE(atlas.Find(0xE9), nullptr);  // é
  EXPECT_EQ(atlas.Find(' '), nullptr);   // no ink
  const auto& pixels = atlas.texture->pixels();
  EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(), [](std::uint8_t v) { return v > 200; }));
  // Addresses are compared, since Atlas returns a reference to an object the font keeps.
  EXPECT_EQ(&font->Atlas(32), &atlas) << "baked once per size";
}

TEST_F(TextLayoutTest, TextAtlasesHoldWhatIsDrawnInSizeSteps) {
  const std::vector<std::uint32_t> title = engine::DecodeUtf8("SKYWHEEL");
  const auto& big = font->Atlas(120, title);
  EXPECT_EQ(big.pixelSize, 120);
  ASSERT_NE(big.Find('K'), nullptr);
  EXPECT_EQ(big.Find('a'), nullptr) << "only the glyphs asked for";
  EXPECT_LE(big.texture->width(), 512) << "six glyphs, not a whole set at 120 pixels";
  // This copy of the pointer keeps the first texture alive after the atlas has moved on to a new
  // one.
  const auto oldTexture = big.texture;
  const std::vector<std::uint32_t> more = engine::DecodeUtf8("Sky");
  const auto& grown = font->Atlas(120, more);
  // The atlas object grows in place, so references to it stay usable while its texture member is
  // replaced.
  EXPECT_EQ(&grown, &big);
  EXPECT_NE(grown.Find('y'), nullptr);
  EXPECT_NE(grown.Find('K'), nullptr) << "earlier glyphs stay";
  EXPECT_NE(grown.texture, oldTexture) << "a new texture, so batches already built keep theirs";
  EXPECT_EQ(oldTexture->width(), oldTexture->height());
  // A text that scales up through 97..104 pixels bakes one atlas, at 104.
  for (int px = 97; px <= 104; ++px) EXPECT_EQ(engine::Font::BakedSize(px), 104) << px;
  for (int px : {4, 20, 32}) EXPECT_EQ(engine::Font::BakedSize(px), px) << "small sizes exact";
  // Baked sizes stop at 256, however large the text is asked to be.
  EXPECT_EQ(engine::Font::BakedSize(1000), 256);
  // 100 rounds up to 104, so both calls must land on the same atlas.
  EXPECT_EQ(&font->Atlas(100, title), &font->Atlas(104, title));
}

class TextLabelTest : public testing_support::TestWorld {};

TEST_F(TextLabelTest, DrawsOneQuadPerVisibleGlyphAtScreenScale) {
  engine::Screen::SetSize(540, 960);  // canvas scale 0.5
  auto& canvas = ui_testing::MakeCanvas();
  auto& label = ui_testing::MakeWidget<engine::TextLabel>(canvas.sceneObject(), "Label", {0, 0}, {600, 100});
  label.text = "Stage 3";
  label.fontSize = 64;
  const auto batches = canvas.BuildBatches(540, 960);
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_TRUE(batches[0].alphaIsCoverage);
  // Each quad takes six indices, two triangles of three.
  EXPECT_EQ(batches[0].indices.size(), 6u * 6u) << "six glyphs, the space draws nothing";
  ASSERT_NE(batches[0].texture, nullptr);
  const std::vector<std::uint32_t> drawn = engine::DecodeUtf8("Stage3");
  // Asking for the size and glyphs already baked adds no glyph, so the atlas keeps the texture the
  // batch was built with. A new glyph here would swap the texture and break the comparison below.
  const auto& atlas = label.ResolveFont()->Atlas(32, drawn);
  EXPECT_EQ(atlas.pixelSize, 32) << "baked at 64 * 0.5 pixels";
  EXPECT_EQ(batches[0].texture, atlas.texture);
  for (const auto& v : batches[0].vertices) {
    // The label is 600 units wide at scale 0.5, centred on 270, so it spans 120 to 420, with one
    // pixel of slack on each side.
    EXPECT_GE(v.position.x, 270 - 150 - 1);  // inside the label's 300-pixel-wide box on screen
    EXPECT_LE(v.position.x, 270 + 150 + 1);
  }

  label.SetText("Stage 12");  // a changed text is laid out again
  // The digits 1 and 2 replace the single 3, which makes seven visible glyphs.
  EXPECT_EQ(canvas.BuildBatches(540, 960)[0].indices.size(), 6u * 7u);
}

TEST_F(TextLabelTest, BoldStyleUsesTheBoldFont) {
  auto& canvas = ui_testing::MakeCanvas();
  auto& label = ui_testing::MakeWidget<engine::TextLabel>(canvas.sceneObject(), "Label", {0, 0}, {600, 100});
  label.fontStyle = engine::FontStyle::Bold;
  ASSERT_NE(label.ResolveFont(), nullptr);
  EXPECT_EQ(label.ResolveFont()->name(), engine::TextLabel::kDefaultBoldFont);
}

}  // namespace
