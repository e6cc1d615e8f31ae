#include "engine/ui/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "engine/ui/Utf8.h"

namespace engine {

namespace {

constexpr int kPadding = 1;  // empty texels around each glyph, so filtering never bleeds
constexpr int kFirstAtlasHeight = 256;
constexpr int kTabSpaces = 4;

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

}  // namespace

struct Font::Impl {
  std::vector<unsigned char> bytes;  // stbtt_fontinfo points into these
  stbtt_fontinfo info{};
  int ascent = 0;   // font units, up from the baseline
  int descent = 0;  // font units, negative below the baseline
  int lineGap = 0;
  int spaceGlyph = 0;

  FontAtlas atlas;
  int shelfX = kPadding;  // where the next glyph goes on the current shelf
  int shelfY = kPadding;
  int shelfHeight = 0;
  bool full = false;
  uint32_t generation = 0;

  // One glyph at one whole pixel size, in the atlas.
  struct Baked {
    int x = 0;  // atlas texels of its bitmap's left-top corner
    int y = 0;
    int width = 0;
    int height = 0;
    int left = 0;  // the bitmap's offset from the pen on the baseline, y down
    int top = 0;
  };
  std::unordered_map<uint64_t, Baked> baked;

  // One character of a text being laid out.
  struct Item {
    int glyph = 0;
    float advance = 0.0f;  // pixels at the layout size
    float kern = 0.0f;     // pixels between the item before and this one, on one line
    bool space = false;    // a place to break a line
    bool newline = false;
  };
  struct Line {
    size_t begin = 0;
    size_t end = 0;
    float width = 0.0f;
  };
  // Scratch space of the last layout, kept to save allocations.
  mutable std::vector<Item> items;
  mutable std::vector<Line> lines;
  // Kerning of glyph pairs in font units, and glyphs of characters: the font's tables are
  // slow to search.
  mutable std::unordered_map<uint64_t, int> kerning;
  mutable std::unordered_map<char32_t, int> glyphs;

  float Scale(float pixelSize) const { return stbtt_ScaleForMappingEmToPixels(&info, pixelSize); }

  // The size a layout uses: whole pixels up to kMaxBakedSize, as asked beyond.
  static float LayoutSize(float pixelSize) {
    if (!(pixelSize > 0.0f) || !std::isfinite(pixelSize)) return 0.0f;
    if (pixelSize > static_cast<float>(kMaxBakedSize)) return pixelSize;
    return std::max(1.0f, std::round(pixelSize));
  }

  int Kern(int left, int right) const {
    const uint64_t key = (static_cast<uint64_t>(left) << 32) | static_cast<uint32_t>(right);
    auto [at, added] = kerning.try_emplace(key, 0);
    if (added) at->second = stbtt_GetGlyphKernAdvance(&info, left, right);
    return at->second;
  }

  int Glyph(char32_t c) const {
    auto [at, added] = glyphs.try_emplace(c, 0);
    if (added) at->second = stbtt_FindGlyphIndex(&info, static_cast<int>(c));
    return at->second;
  }

  // The advance from the pen before items[begin] to after items[end - 1], kerning inside.
  float Width(size_t begin, size_t end) const {
    float width = 0.0f;
    for (size_t i = begin; i < end; ++i) width += (i > begin ? items[i].kern : 0.0f) + items[i].advance;
    return width;
  }

  // The same without trailing spaces, which a line does not show.
  float VisibleWidth(size_t begin, size_t end) const {
    while (end > begin && items[end - 1].space) --end;
    return Width(begin, end);
  }

  void Decode(std::string_view text, float scale) const {
    items.clear();
    size_t index = 0;
    while (index < text.size()) {
      const char32_t c = utf8::Next(text, index);
      Item item;
      if (c == U'\n') {
        item.newline = true;
        items.push_back(item);
        continue;
      }
      if (c == U'\t') {
        int advance = 0;
        stbtt_GetGlyphHMetrics(&info, spaceGlyph, &advance, nullptr);
        item.glyph = spaceGlyph;
        item.advance = static_cast<float>(advance * kTabSpaces) * scale;
        item.space = true;
        items.push_back(item);
        continue;
      }
      if (IsControl(c)) continue;
      // 0 is the font's missing-glyph box.
      item.glyph = Glyph(c);
      int advance = 0;
      stbtt_GetGlyphHMetrics(&info, item.glyph, &advance, nullptr);
      item.advance = static_cast<float>(advance) * scale;
      item.space = c == U' ' || c == 0x3000;
      items.push_back(item);
    }
    for (size_t i = 1; i < items.size(); ++i) {
      items[i].kern = static_cast<float>(Kern(items[i - 1].glyph, items[i].glyph)) * scale;
    }
  }

  void BreakLines(const TextSettings& settings) const {
    lines.clear();
    const bool wrap = settings.wrap && settings.boxWidth > 0.0f;
    size_t begin = 0;
    size_t lastSpace = SIZE_MAX;  // the last space of the current line
    float width = 0.0f;           // of items[begin, i)
    const auto finish = [&](size_t end, size_t next) {
      lines.push_back({begin, end, VisibleWidth(begin, end)});
      begin = next;
      lastSpace = SIZE_MAX;
      width = 0.0f;
    };
    for (size_t i = 0; i < items.size();) {
      if (items[i].newline) {
        finish(i, i + 1);
        ++i;
        continue;
      }
      const float step = (i > begin ? items[i].kern : 0.0f) + items[i].advance;
      if (items[i].space) lastSpace = i;
      if (items[i].space || !wrap || i == begin || width + step <= settings.boxWidth) {
        width += step;
        ++i;
        continue;
      }
      if (lastSpace != SIZE_MAX && lastSpace > begin) {
        finish(lastSpace, lastSpace + 1);
      } else {
        finish(i, i);  // a word longer than the line breaks where it must
      }
      while (begin < i && items[begin].space) ++begin;
      for (size_t j = begin; j < i; ++j) {
        if (items[j].space) lastSpace = j;
      }
      width = Width(begin, i);
      // The same glyph again, on the new line.
    }
    // The last line; an empty one after a final line feed.
    if (!items.empty()) finish(items.size(), items.size());
  }

  float WidestLine() const {
    float widest = 0.0f;
    for (const Line& line : lines) widest = std::max(widest, line.width);
    return widest;
  }

  float BlockHeight(const TextSettings& settings, float size) const {
    if (lines.empty()) return 0.0f;
    const float advance = LineAdvance(size) * settings.lineSpacing;
    return static_cast<float>(ascent - descent) * Scale(size) +
           advance * static_cast<float>(lines.size() - 1);
  }

  float LineAdvance(float size) const {
    return static_cast<float>(ascent - descent + lineGap) * Scale(size);
  }

  // The glyph at a whole pixel size, baked now if need be; null when the atlas is full.
  const Baked* Bake(int glyph, int size) {
    const uint64_t key = (static_cast<uint64_t>(glyph) << 16) | static_cast<uint64_t>(size);
    if (auto found = baked.find(key); found != baked.end()) return &found->second;
    const float scale = Scale(static_cast<float>(size));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    Baked b;
    b.width = x1 - x0;
    b.height = y1 - y0;
    b.left = x0;
    b.top = y0;
    if (b.width > 0 && b.height > 0) {
      if (!Reserve(b.width, b.height, b.x, b.y)) {
        full = true;
        return nullptr;
      }
      stbtt_MakeGlyphBitmap(&info, &atlas.pixels[static_cast<size_t>(b.y) * kAtlasWidth + b.x],
                            b.width, b.height, kAtlasWidth, scale, scale, glyph);
      ++atlas.version;
    }
    return &baked.emplace(key, b).first->second;
  }

  // A place for a bitmap on the shelves, growing the atlas downwards while it may.
  bool Reserve(int width, int height, int& x, int& y) {
    if (width + 2 * kPadding > kAtlasWidth) return false;
    if (shelfX + width + kPadding > kAtlasWidth) {
      shelfY += shelfHeight + kPadding;
      shelfX = kPadding;
      shelfHeight = 0;
    }
    int needed = atlas.height;
    while (shelfY + height + kPadding > needed) needed *= 2;
    if (needed > kMaxAtlasHeight) return false;
    if (needed != atlas.height) {
      atlas.height = needed;
      atlas.pixels.resize(static_cast<size_t>(kAtlasWidth) * needed, 0);
    }
    x = shelfX;
    y = shelfY;
    shelfX += width + kPadding;
    shelfHeight = std::max(shelfHeight, height);
    return true;
  }

  void StartAtlas() {
    atlas.width = kAtlasWidth;
    atlas.height = kFirstAtlasHeight;
    atlas.pixels.assign(static_cast<size_t>(kAtlasWidth) * kFirstAtlasHeight, 0);
    ++atlas.version;
    shelfX = kPadding;
    shelfY = kPadding;
    shelfHeight = 0;
    baked.clear();
    full = false;
  }
};

Font::Font(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot open the font file " + file.string();
    return nullptr;
  }
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::unique_ptr<Font> font = FromBytes(std::move(bytes), error);
  if (!font) error = file.string() + ": " + error;
  return font;
}

std::unique_ptr<Font> Font::FromBytes(std::vector<unsigned char> bytes, std::string& error) {
  auto impl = std::make_unique<Impl>();
  impl->bytes = std::move(bytes);
  // stb_truetype trusts the tables it is pointed at; this is as much as it checks.
  const int offset = impl->bytes.size() >= 12 ? stbtt_GetFontOffsetForIndex(impl->bytes.data(), 0) : -1;
  if (offset < 0 || !stbtt_InitFont(&impl->info, impl->bytes.data(), offset)) {
    error = "not a TrueType or OpenType font";
    return nullptr;
  }
  stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
  if (impl->ascent - impl->descent <= 0) {
    error = "the font has no height";
    return nullptr;
  }
  impl->spaceGlyph = stbtt_FindGlyphIndex(&impl->info, ' ');
  impl->StartAtlas();
  return std::unique_ptr<Font>(new Font(std::move(impl)));
}

FontMetrics Font::Metrics(float pixelSize) const {
  const float size = Impl::LayoutSize(pixelSize);
  const float scale = _impl->Scale(size);
  return {static_cast<float>(_impl->ascent) * scale, static_cast<float>(-_impl->descent) * scale,
          _impl->LineAdvance(size)};
}

Vector2 Font::Measure(std::string_view text, const TextSettings& settings) const {
  const float size = Impl::LayoutSize(settings.pixelSize);
  if (size <= 0.0f) return Vector2(0.0f);
  _impl->Decode(text, _impl->Scale(size));
  _impl->BreakLines(settings);
  return {_impl->WidestLine(), _impl->BlockHeight(settings, size)};
}

void Font::Layout(std::string_view text, const TextSettings& settings, TextLayout& out) {
  out.glyphs.clear();
  out.size = Vector2(0.0f);
  out.widestLine = 0.0f;
  out.lineCount = 0;
  const float size = Impl::LayoutSize(settings.pixelSize);
  out.pixelSize = size;
  if (size <= 0.0f) return;
  Impl& impl = *_impl;
  const float scale = impl.Scale(size);
  impl.Decode(text, scale);
  impl.BreakLines(settings);
  out.widestLine = impl.WidestLine();
  out.size = {settings.boxWidth > 0.0f ? settings.boxWidth : out.widestLine,
              impl.BlockHeight(settings, size)};
  out.lineCount = static_cast<int>(impl.lines.size());

  // Bitmaps come from the largest bake for sizes beyond it, scaled up.
  const int bakeSize = static_cast<int>(std::min(size, static_cast<float>(kMaxBakedSize)));
  const float bitmapScale = size / static_cast<float>(bakeSize);
  const bool snap = bitmapScale == 1.0f;
  const float ascent = static_cast<float>(impl.ascent) * scale;
  const float advance = impl.LineAdvance(size) * settings.lineSpacing;

  for (size_t n = 0; n < impl.lines.size(); ++n) {
    const Impl::Line& line = impl.lines[n];
    float pen = 0.0f;
    if (settings.align == TextAlign::Center) pen = (out.size.x - line.width) * 0.5f;
    else if (settings.align == TextAlign::Right) pen = out.size.x - line.width;
    float baseline = -(ascent + advance * static_cast<float>(n));
    if (snap) {
      pen = std::round(pen);
      baseline = std::round(baseline);
    }
    for (size_t i = line.begin; i < line.end; ++i) {
      const Impl::Item& item = impl.items[i];
      if (i > line.begin) pen += item.kern;
      if (!item.space) {
        if (const Impl::Baked* b = impl.Bake(item.glyph, bakeSize); b && b->width > 0) {
          const float x = snap ? std::round(pen) : pen;
          GlyphQuad quad;
          quad.min = {x + static_cast<float>(b->left) * bitmapScale,
                      baseline - static_cast<float>(b->top + b->height) * bitmapScale};
          quad.max = {x + static_cast<float>(b->left + b->width) * bitmapScale,
                      baseline - static_cast<float>(b->top) * bitmapScale};
          quad.uvMin = {static_cast<float>(b->x), static_cast<float>(b->y + b->height)};
          quad.uvMax = {static_cast<float>(b->x + b->width), static_cast<float>(b->y)};
          out.glyphs.push_back(quad);
        }
      }
      pen += item.advance;
    }
  }
}

const FontAtlas& Font::Atlas() const { return _impl->atlas; }

bool Font::ResetIfFull() {
  if (!_impl->full) return false;
  _impl->StartAtlas();
  ++_impl->generation;
  return true;
}

uint32_t Font::Generation() const { return _impl->generation; }

}  // namespace engine
