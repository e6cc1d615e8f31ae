#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct FontAtlas;

// A colour as authored: sRGB components from 0 to 1 and straight (not premultiplied) alpha.
struct UiColor {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;
  friend bool operator==(const UiColor&, const UiColor&) = default;
};

// An axis-aligned rectangle in screen pixels with y up: `min` is the left-bottom corner and
// `max` the right-top one, measured from the screen's left-bottom corner. A rectangle
// whose max is not above its min on both axes is empty.
struct PixelRect {
  Vector2 min{0.0f};
  Vector2 max{0.0f};

  Vector2 Size() const { return max - min; }
  Vector2 Center() const { return (min + max) * 0.5f; }
  bool Empty() const { return !(max.x > min.x && max.y > min.y); }
  // Min edges inside, max edges outside, so that rectangles that share an edge never
  // both contain a point on it.
  bool Contains(Vector2 point) const {
    return point.x >= min.x && point.x < max.x && point.y >= min.y && point.y < max.y;
  }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Which texture a quad samples.
enum class UiTexture : uint8_t {
  Solid,      // none: the quad is its colour, with rounded corners when cornerRadius > 0
  FontAtlas,  // the font atlas's coverage (one 8-bit channel) times the colour's alpha
};

// One rectangle to draw.
struct UiQuad {
  PixelRect rect;
  // Font atlas texel coordinates (not 0..1: the atlas may grow between frames, so divide
  // by its size when drawing) at rect.min and at rect.max, interpolated linearly between.
  // The atlas's row 0 is its top row, so a glyph's uvMin.y is greater than its uvMax.y.
  // Unused by Solid quads.
  Vector2 uvMin{0.0f};
  Vector2 uvMax{0.0f};
  UiColor color;
  // Pixels; the corners of a Solid quad are quarter circles of this radius, which is at
  // most half the quad's shorter side. 0 for square corners and for FontAtlas quads.
  float cornerRadius = 0.0f;
  UiTexture texture = UiTexture::Solid;
};

// The overlay of one frame as plain data: quads in draw order (the first drawn first, so
// later quads cover earlier ones), to be blended over the 3D scene with straight alpha
// ("over": source alpha, one minus source alpha), without depth test.
struct UiDrawList {
  Vector2 screenSize{0.0f};  // pixels that the rectangles are measured in
  std::vector<UiQuad> quads;
  // What FontAtlas quads sample; null when the list has none. Owned by the font, valid
  // while it lives; its pixels may change before the next list is built.
  const FontAtlas* atlas = nullptr;

  void Clear() {
    quads.clear();
    atlas = nullptr;
  }
};

}  // namespace engine
