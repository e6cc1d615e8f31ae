#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// The font's glyphs as one 8-bit coverage bitmap (0 nothing, 255 fully covered), baked as
// text asks for them. The width stays fixed and the height only grows while a frame runs,
// so a glyph keeps its texel coordinates until the font starts a new atlas (Font::
// ResetIfFull, between frames). Upload it again whenever `version` changes.
struct FontAtlas {
  int width = 0;   // texels
  int height = 0;  // texels
  std::vector<uint8_t> pixels;  // width × height, row by row, row 0 the top row
  uint32_t version = 0;  // changes with every change of pixels or size
};

// Where a line's glyphs go inside its block.
enum class TextAlign : uint8_t { Left, Center, Right };

struct TextSettings {
  float pixelSize = 32.0f;  // the em square in pixels (CSS's font-size)
  // The block's width in pixels, which lines are aligned in (and wrapped at, with `wrap`);
  // 0 for the widest line's width.
  float boxWidth = 0.0f;
  bool wrap = false;  // break lines at spaces (or inside a word too long for a line)
  TextAlign align = TextAlign::Left;
  float lineSpacing = 1.0f;  // multiple of the font's line advance
};

// One glyph to draw: a rectangle in pixels relative to its block's left-top corner, with
// y up (so every y is at most 0), and the atlas texels at its corners, as in UiQuad.
struct GlyphQuad {
  Vector2 min{0.0f};
  Vector2 max{0.0f};
  Vector2 uvMin{0.0f};
  Vector2 uvMax{0.0f};
};

// Laid-out text: the glyphs of every line and the block's size. The block is `boxWidth`
// wide (the widest line when 0) and tall enough for each line's ascent and descent.
struct TextLayout {
  std::vector<GlyphQuad> glyphs;
  Vector2 size{0.0f};  // pixels
  float widestLine = 0.0f;  // pixels, without trailing spaces
  int lineCount = 0;
  float pixelSize = 0.0f;  // the size the glyphs were laid out at
};

// Vertical metrics at one size, in pixels.
struct FontMetrics {
  float ascent = 0.0f;   // above the baseline
  float descent = 0.0f;  // below the baseline, as a positive distance
  float lineAdvance = 0.0f;  // from one baseline to the next at line spacing 1
};

// A TrueType font (stb_truetype) with its glyph atlas. Text is UTF-8: bytes that are not
// UTF-8 read as U+FFFD, characters the font lacks are drawn as its missing-glyph box, and
// control characters other than line feeds and tabs are left out; nothing is ever
// refused. Glyphs are baked at whole pixel sizes up to kMaxBakedSize, so text drawn at the
// size it was laid out at lands on whole pixels; larger text scales the largest bake. One
// thread at a time uses a font (even Measure fills its caches).
class Font {
 public:
  static constexpr const char* kDefaultPath =
      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  static constexpr int kAtlasWidth = 1024;
  static constexpr int kMaxAtlasHeight = 4096;
  static constexpr int kMaxBakedSize = 160;  // pixels

  // Null, with the reason in `error`, when the file cannot be read or holds no font.
  static std::unique_ptr<Font> Load(const std::filesystem::path& file, std::string& error);
  static std::unique_ptr<Font> FromBytes(std::vector<unsigned char> bytes, std::string& error);

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  FontMetrics Metrics(float pixelSize) const;

  // The room the text takes as Layout would lay it out, without baking anything: the
  // widest line's width (whatever boxWidth is) and the block's height.
  Vector2 Measure(std::string_view text, const TextSettings& settings) const;
  // Lays text out into `out` (cleared first), baking glyphs this size has not baked yet.
  // When the atlas is full, glyphs that no longer fit are left out of this layout (their
  // space is kept) and the atlas starts over at the next ResetIfFull.
  void Layout(std::string_view text, const TextSettings& settings, TextLayout& out);

  const FontAtlas& Atlas() const;
  // Starts an empty atlas if the current one ran out of room; every earlier GlyphQuad is
  // then stale. Call between frames, never between a layout and its drawing. True when it
  // started over.
  bool ResetIfFull();
  // Counts the atlases started over; layouts made in an earlier generation are stale.
  uint32_t Generation() const;

 private:
  struct Impl;
  explicit Font(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> _impl;
};

}  // namespace engine
