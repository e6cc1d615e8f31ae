/*
 * Turns panels and text into quads appended to the draw list, so the order of calls is the order
 * of drawing. Text lays out into a scratch layout and hands it to Glyphs, which also takes layouts
 * kept by the caller.
 */
#include "engine/ui/UiPainter.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

UiColor Tinted(UiColor color, const Vector3& tint) {
  return {color.r * tint.x, color.g * tint.y, color.b * tint.z, color.a};
}

}  // namespace

void UiPainter::Panel(const PixelRect& rect, UiColor color, float cornerRadius, const UiLook& look) {
  UiQuad quad;
  quad.rect = look.Apply(rect);
  if (quad.rect.Empty() || color.a <= 0.0f) return;
  const Vector2 size = quad.rect.Size();
  // Half the shorter side is the limit: a radius of 30 on a 100 by 40 quad becomes 20. The empty
  // check above keeps that limit above 0, as clamp needs it not to be below its lower bound.
  quad.cornerRadius = std::clamp(cornerRadius * look.scale, 0.0f, 0.5f * std::min(size.x, size.y));
  quad.color = Tinted(color, look.tint);
  quad.texture = UiTexture::Solid;
  _list.quads.push_back(quad);
}

void UiPainter::Text(const PixelRect& rect, std::string_view text, TextSettings settings,
                     VerticalAlign verticalAlign, UiColor color) {
  if (!_font || text.empty() || rect.Empty()) return;
  settings.boxWidth = rect.Size().x;
  _font->Layout(text, settings, _scratch);
  Glyphs(_scratch, rect, verticalAlign, color);
}

void UiPainter::Glyphs(const TextLayout& layout, const PixelRect& rect, VerticalAlign verticalAlign,
                       UiColor color, const UiLook& look) {
  if (layout.glyphs.empty() || color.a <= 0.0f) return;
  if (_font) _list.atlas = &_font->Atlas();
  // The block's left-top corner, on whole pixels so that glyphs land on them.
  float top = rect.max.y;
  // With y up, a block 40 high in a rectangle from 0 to 100 gets its top at 70 and ends at 30.
  if (verticalAlign == VerticalAlign::Middle) top = rect.Center().y + layout.size.y * 0.5f;
  else if (verticalAlign == VerticalAlign::Bottom) top = rect.min.y + layout.size.y;
  const Vector2 origin{std::round(rect.min.x), std::round(top)};
  const PixelRect clip = look.Apply(rect);
  const UiColor tinted = Tinted(color, look.tint);
  for (const GlyphQuad& glyph : layout.glyphs) {
    const PixelRect placed = look.Apply({origin + glyph.min, origin + glyph.max});
    const PixelRect cut{glm::max(placed.min, clip.min), glm::min(placed.max, clip.max)};
    // Past this check the span is above 0 on both axes, which the divisions below need.
    if (cut.Empty() || placed.Empty()) continue;
    // The texels follow the cut linearly.
    const Vector2 span = placed.Size();
    const Vector2 uvSpan = glyph.uvMax - glyph.uvMin;
    UiQuad quad;
    quad.rect = cut;
    // A glyph placed from 10 to 30 with texels 100 to 120, cut at 15, starts at texel 105. On y
    // the texel span is negative and the same formula holds.
    quad.uvMin = glyph.uvMin + (cut.min - placed.min) / span * uvSpan;
    quad.uvMax = glyph.uvMin + (cut.max - placed.min) / span * uvSpan;
    quad.color = tinted;
    quad.texture = UiTexture::FontAtlas;
    _list.quads.push_back(quad);
  }
}

}  // namespace engine
