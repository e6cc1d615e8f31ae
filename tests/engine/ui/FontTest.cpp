/*
 * Checks the way from bytes to drawn glyphs: decoding UTF-8, laying out lines, and baking glyph
 * images into the font's atlas. Layout returns quads that point into the atlas, so the tests add
 * up the texels under a quad to prove that something was really baked there. Layout may add to the
 * atlas and make it grow, while Measure leaves it alone. ResetIfFull starts a full atlas over,
 * after which text has to be laid out again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/Utf8.h"

using engine::Font;
using engine::FontAtlas;
using engine::GlyphQuad;
using engine::TextAlign;
using engine::TextLayout;
using engine::TextSettings;
using engine::Vector2;

namespace {

// Returns null after noting the failure. EXPECT does not stop the calling test, which is why each
// caller asserts the pointer before using it.
std::unique_ptr<Font> LoadDefault() {
  std::string error;
  std::unique_ptr<Font> font = Font::Load(Font::kDefaultPath, error);
  EXPECT_TRUE(font) << error;
  return font;
}

// The summed coverage of the atlas texels a glyph quad samples.
long Coverage(const FontAtlas& atlas, const GlyphQuad& q) {
  long sum = 0;
  // Runs from uvMax.y up to uvMin.y because the quad's lower corner has the larger atlas row: rows
  // are counted downwards, screen y upwards.
  for (int y = static_cast<int>(q.uvMax.y); y < static_cast<int>(q.uvMin.y); ++y) {
    for (int x = static_cast<int>(q.uvMin.x); x < static_cast<int>(q.uvMax.x); ++x) {
      sum += atlas.pixels[static_cast<size_t>(y) * atlas.width + x];
    }
  }
  return sum;
}

// Lays out into a fresh result. As a side effect, glyphs not seen before at this size are baked
// into the font's atlas.
TextLayout Lay(Font& font, const std::string& text, TextSettings settings = {}) {
  TextLayout layout;
  font.Layout(text, settings, layout);
  return layout;
}

}  // namespace

TEST(Utf8, MalformedBytesReadAsReplacementAndWhatFollowsStillReads) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<char32_t> expected;
  };
  const char32_t R = engine::utf8::kReplacement;
  // Some literals are split, as in "\x80" "A", because a hex escape swallows every hex digit after
  // it. The surrogate bytes would spell U+D800 and the next case U+110000. Neither is a valid
  // character, so every one of their bytes reads as a replacement.
  const Case cases[] = {
      {"ascii", "Ab", {U'A', U'b'}},
      {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", {0xE9, 0x20AC, 0x1F600}},
      {"stray continuation byte", "\x80" "A", {R, U'A'}},
      {"truncated at the end", "A\xE2\x82", {U'A', R, R}},
      {"interrupted sequence", "\xE2" "A", {R, U'A'}},
      {"overlong", "\xC0\x80" "A", {R, R, U'A'}},
      {"surrogate", "\xED\xA0\x80", {R, R, R}},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
      {"invalid lead byte", "\xFF" "A", {R, U'A'}},
  };
  for (const Case& c : cases) {
    std::vector<char32_t> decoded;
    // Next moves i forward itself. It must advance by at least one byte even on malformed input,
    // or this loop would not end.
    for (size_t i = 0; i < c.bytes.size();) decoded.push_back(engine::utf8::Next(c.bytes, i));
    EXPECT_EQ(decoded, c.expected) << c.name;
  }
}

TEST(Font, GlyphsLieInTheirBlockAndSampleBakedCoverage) {
  auto font = LoadDefault();
  ASSERT_TRUE(font);
  const TextLayout layout = Lay(*font, "Stretcher Run", {.pixelSize = 48});
  ASSERT_EQ(layout.glyphs.size(), 12u);  // the space has no quad
  EXPECT_EQ(layout.lineCount, 1);
  EXPECT_EQ(layout.pixelSize, 48.0f);
  const engine::FontMetrics metrics = font->Metrics(48);
  EXPECT_FLOAT_EQ(layout.size.y, metrics.ascent + metrics.descent);
  const FontAtlas& atlas = font->Atlas();
  for (const GlyphQuad& q : layout.glyphs) {
    EXPECT_GE(q.min.x, -2.0f);  // a glyph's ink may start a little before its pen
    EXPECT_LE(q.max.x, layout.size.x + 2.0f);
    // The block hangs down from its top edge at y = 0, so its glyphs lie between 0 and minus its
    // height.
    EXPECT_LE(q.max.y, 0.0f);
    EXPECT_GE(q.min.y, -layout.size.y);
    // Drawn at the size it was laid out at, a texel is a pixel.
    EXPECT_EQ(q.max - q.min, Vector2(q.uvMax.x - q.uvMin.x, q.uvMin.y - q.uvMax.y));
    // Quads start on whole pixels, which keeps texels and pixels lined up.
    EXPECT_EQ(q.min.x, std::floor(q.min.x));
    EXPECT_GT(Coverage(atlas, q), 0);
  }
  // The pen moves left to right.
  for (size_t i = 1; i < layout.glyphs.size(); ++i) {
    // Strictly greater, so two glyphs at the same place fail too.
    EXPECT_GT(layout.glyphs[i].min.x, layout.glyphs[i - 1].min.x);
  }
}

TEST(Font, AnyTextLaysOutWithoutRefusingAnything) {
  auto font = LoadDefault();
  ASSERT_TRUE(font);
  struct Case {
    const char* name;
    std::string text;
    size_t glyphs;
  };
  // Spaces draw no quad: the first text has ten characters, two of them spaces, which leaves 8
  // glyphs.
  const Case cases[] = {
      {"accents and symbols", "Déjà vu €5", 8},
      {"a character the font lacks draws its missing-glyph box", "\xE4\xB8\xAD", 1},
      {"a private-use character too", "\xEE\x80\x80", 1},
      {"bytes that are not UTF-8 draw the replacement character", "\xFF", 1},
      {"control characters are left out", std::string("a\x01\x7F") + "b\r", 2},
      {"a tab is a space", "a\tb", 2},
      {"nothing", "", 0},
      {"only line feeds", "\n\n", 0},
  };
  for (const Case& c : cases) {
    const TextLayout layout = Lay(*font, c.text, {.pixelSize = 40});
    EXPECT_EQ(layout.glyphs.size(), c.glyphs) << c.name;
    for (const GlyphQuad& q : layout.glyphs) EXPECT_GT(Coverage(font->Atlas(), q), 0) << c.name;
  }
  EXPECT_EQ(Lay(*font, "", {.pixelSize = 40}).size, Vector2(0.0f));
  // Two line feeds separate three lines, all of them empty, so there is height without a single
  // glyph.
  EXPECT_EQ(Lay(*font, "\n\n", {.pixelSize = 40}).lineCount, 3);
  // A size that is no size lays out nothing.
  EXPECT_TRUE(Lay(*font, "abc", {.pixelSize = -3}).glyphs.empty());
  EXPECT_TRUE(Lay(*font, "abc", {.pixelSize = std::nanf("")}).glyphs.empty());
}

TEST(Font, LinesWrapAtSpacesAndInsideWordsTooLongForThem) {
  auto font = LoadDefault();
  ASSERT_TRUE(font);
  // Widths are measured from the font, not written down as numbers, so the line counts below do
  // not depend on its exact glyph widths.
  const float word = font->Measure("mmmm", {.pixelSize = 40}).x;
  const float space = font->Measure("mmmm mmmm", {.pixelSize = 40}).x - 2 * word;
  // Room for two words and the space between them, plus one pixel to spare for rounding.
  const TextSettings wrapped{.pixelSize = 40, .boxWidth = 2 * word + space + 1, .wrap = true};

  struct Case {
    const char* name;
    std::string text;
    int lines;
  };
  // The uncut word has sixteen letters, as wide as four of the words. A line takes at least eight
  // of them, so two lines are enough.
  const Case cases[] = {
      {"two words fit a line", "mmmm mmmm", 1},
      {"a third goes on", "mmmm mmmm mmmm", 2},
      {"spaces at the break are dropped", "mmmm mmmm     mmmm", 2},
      {"line feeds break too", "mmmm\nmmmm", 2},
      {"a word longer than a line is cut", "mmmmmmmmmmmmmmmm", 2},
  };
  for (const Case& c : cases) {
    const TextLayout layout = Lay(*font, c.text, wrapped);
    EXPECT_EQ(layout.lineCount, c.lines) << c.name;
    // Also shows that the spaces dropped at a break are not counted in the width of the line they
    // end.
    EXPECT_LE(layout.widestLine, wrapped.boxWidth) << c.name;
    // The layout reports the width of the box it was given, while Measure reports the widest line
    // actually used.
    EXPECT_EQ(layout.size.x, wrapped.boxWidth) << c.name;
    EXPECT_EQ(font->Measure(c.text, wrapped), Vector2(layout.widestLine, layout.size.y)) << c.name;
  }
  // Without wrap the same text stays on one line.
  EXPECT_EQ(Lay(*font, "mmmm mmmm mmmm", {.pixelSize = 40, .boxWidth = wrapped.boxWidth}).lineCount, 1);
  // Each further line is one line advance lower.
  const TextLayout two = Lay(*font, "mmmm\nmmmm", {.pixelSize = 40, .lineSpacing = 1.5f});
  // Glyph 4 is the first of the second line, since the line feed has no quad. The tolerance of one
  // pixel covers rounding to whole pixels.
  EXPECT_NEAR(two.glyphs[4].min.y - two.glyphs[0].min.y, -1.5f * font->Metrics(40).lineAdvance, 1.0f);
}

TEST(Font, LinesAlignInTheirBox) {
  auto font = LoadDefault();
  ASSERT_TRUE(font);
  const float box = 400;
  struct Case {
    TextAlign align;
    float expectedPen;  // fraction of the free width before the line
  };
  const float width = font->Measure("Go", {.pixelSize = 40}).x;
  // The ink of a glyph need not start at the pen, so the left-aligned position serves as the zero
  // point and only the shift is compared.
  const float left = Lay(*font, "Go", {.pixelSize = 40, .boxWidth = box}).glyphs[0].min.x;
  for (const Case& c : {Case{TextAlign::Left, 0.0f}, Case{TextAlign::Center, 0.5f},
                        Case{TextAlign::Right, 1.0f}}) {
    const TextLayout layout = Lay(*font, "Go", {.pixelSize = 40, .boxWidth = box, .align = c.align});
    // If the text were 50 wide, 350 of the 400 would be free: a shift of 0 for left, 175 for
    // center and 350 for right.
    EXPECT_NEAR(layout.glyphs[0].min.x - left, (box - width) * c.expectedPen, 1.0f);
  }
}

TEST(Font, MeasuringBakesNothing) {
  auto font = LoadDefault();
  ASSERT_TRUE(font);
  // The version changes when glyphs are baked, so an unchanged one proves that the atlas was not
  // touched.
  const uint32_t version = font->Atlas().version;
  font->Measure("Nothing baked here", {.pixelSize = 30});
  EXPECT_EQ(font->Atlas().version, version);
  Lay(*font, "Baked", {.pixelSize = 30});
  EXPECT_NE(font->Atlas().version, version);
}

TEST(Font, TheAtlasGrowsWithoutMovingGlyphsThenStartsOverBetweenFrames) {
  auto font = LoadDefault();
  ASSERT_TRUE(font);
  const TextLayout first = Lay(*font, "Keep", {.pixelSize = 20});
  std::vector<long> coverage;
  // The sums serve as fingerprints: read again at the same coordinates later, they reveal glyphs
  // that were moved or overwritten.
  for (const GlyphQuad& q : first.glyphs) coverage.push_back(Coverage(font->Atlas(), q));
  const int height = font->Atlas().height;

  // Every size of a long alphabet fills the atlas to its largest.
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  TextLayout layout;
  // Starts above the 20 used before, and each pass uses another size, so every pass has 62 new
  // glyphs to bake.
  int size = 21;
  for (; size <= Font::kMaxBakedSize; ++size) {
    font->Layout(alphabet, {.pixelSize = float(size)}, layout);
    // A glyph that no longer fits is left out of the layout, so a short result is the sign that
    // the atlas is full.
    if (layout.glyphs.size() < alphabet.size()) break;
  }
  // If the loop ran out without a break, size would be one past the largest and this stops the
  // test.
  ASSERT_LE(size, Font::kMaxBakedSize) << "the atlas never filled";
  EXPECT_GT(font->Atlas().height, height);
  EXPECT_EQ(font->Atlas().height, Font::kMaxAtlasHeight);
  EXPECT_EQ(font->Atlas().pixels.size(), size_t(Font::kAtlasWidth) * Font::kMaxAtlasHeight);
  // Growing kept what the first layout points at.
  for (size_t i = 0; i < first.glyphs.size(); ++i) {
    EXPECT_EQ(Coverage(font->Atlas(), first.glyphs[i]), coverage[i]);
  }
  // Within the frame the atlas is kept; between frames it starts over.
  EXPECT_EQ(font->Generation(), 0u);
  // Reports true once and raises the generation. The second call finds an atlas that is no longer
  // full and leaves it alone.
  EXPECT_TRUE(font->ResetIfFull());
  EXPECT_EQ(font->Generation(), 1u);
  EXPECT_FALSE(font->ResetIfFull());
  // The size that did not fit before now does. It is laid out anew because the old quads point
  // into the atlas as it was before the reset.
  font->Layout(alphabet, {.pixelSize = float(size)}, layout);
  EXPECT_EQ(layout.glyphs.size(), alphabet.size());
  for (const GlyphQuad& q : layout.glyphs) EXPECT_GT(Coverage(font->Atlas(), q), 0);
}

TEST(Font, TextBeyondTheLargestBakeScalesIt) {
  auto font = LoadDefault();
  ASSERT_TRUE(font);
  const TextLayout big = Lay(*font, "H", {.pixelSize = 2.0f * Font::kMaxBakedSize});
  const TextLayout largest = Lay(*font, "H", {.pixelSize = float(Font::kMaxBakedSize)});
  ASSERT_EQ(big.glyphs.size(), 1u);
  // Equal atlas coordinates mean that no larger image was baked: the big text reuses the largest
  // one and only its quad is doubled.
  EXPECT_EQ(big.glyphs[0].uvMin, largest.glyphs[0].uvMin);
  EXPECT_NEAR((big.glyphs[0].max - big.glyphs[0].min).x,
              2.0f * (largest.glyphs[0].max - largest.glyphs[0].min).x, 0.01f);
}

TEST(Font, WhatIsNotAFontIsRefusedWithAReason) {
  std::string error;
  EXPECT_FALSE(Font::Load("/nonexistent/font.ttf", error));
  // The reason is checked as well as the refusal, so a missing file can be told apart from a file
  // with the wrong contents.
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
  EXPECT_FALSE(Font::FromBytes({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't', '!', '!'}, error));
  EXPECT_NE(error.find("not a TrueType"), std::string::npos) << error;
  // No bytes at all must be refused too, not read as a header.
  EXPECT_FALSE(Font::FromBytes({}, error));
}
