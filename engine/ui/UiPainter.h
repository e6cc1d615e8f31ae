#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

// Where a text block sits in the height of its rectangle.
enum class VerticalAlign : uint8_t { Top, Middle, Bottom };

// A look applied to everything drawn: points map to point * scale + offset (a pressed
// button's shrink about its centre), colours are multiplied by tint.
struct UiLook {
  float scale = 1.0f;
  Vector2 offset{0.0f};
  Vector3 tint{1.0f};
  PixelRect Apply(const PixelRect& rect) const {
    return {rect.min * scale + offset, rect.max * scale + offset};
  }
};

// Draws straight into a draw list, for what is drawn over the scene without being scene
// objects (the debug overlay), and for the overlay's own labels. Coordinates are pixels
// with y up, like the list's. The list and the font must outlive the painter.
class UiPainter {
 public:
  // `font` may be null: text then draws nothing.
  UiPainter(UiDrawList& list, Font* font) : _list(list), _font(font) {}

  void Panel(const PixelRect& rect, UiColor color, float cornerRadius = 0.0f, const UiLook& look = {});
  // Text laid out in `rect` (settings.boxWidth is its width) and cut at its edges.
  void Text(const PixelRect& rect, std::string_view text, TextSettings settings,
            VerticalAlign verticalAlign, UiColor color);
  // Laid-out glyphs placed in `rect` by the vertical alignment, on whole pixels, cut at
  // the edges of rect (as the look maps it).
  void Glyphs(const TextLayout& layout, const PixelRect& rect, VerticalAlign verticalAlign,
              UiColor color, const UiLook& look = {});

 private:
  UiDrawList& _list;
  Font* _font;
  TextLayout _scratch;
};

}  // namespace engine
