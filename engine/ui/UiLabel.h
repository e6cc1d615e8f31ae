#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiPainter.h"

namespace engine {

template <>
struct EnumNames<TextAlign> {
  static constexpr EnumEntry entries[] = {
      {"Left", 0}, {"Center", 1}, {"Right", 2}};
};
template <>
struct EnumNames<VerticalAlign> {
  static constexpr EnumEntry entries[] = {
      {"Top", 0}, {"Middle", 1}, {"Bottom", 2}};
};

// Text in its object's rectangle (UiRect), drawn after the object's panel. Lines break at
// line feeds and, with `wrap`, at spaces to fit the rectangle's width; with `shrinkToFit`
// text too big for the rectangle is set smaller (down to a quarter of its size) until it
// fits. Whatever still does not fit is cut at the rectangle's edges: a label never draws
// outside its rectangle.
class UiLabel final : public Component {
  ENGINE_COMPONENT(UiLabel)

 public:
  std::string text;  // UTF-8; may change at any time
  float fontSize = 64.0f;  // the em square in reference units
  Vector3 color{0.1f, 0.1f, 0.1f};  // sRGB, each 0..1
  float opacity = 1.0f;
  TextAlign align = TextAlign::Center;
  VerticalAlign verticalAlign = VerticalAlign::Middle;
  bool wrap = true;
  bool shrinkToFit = true;
  float lineSpacing = 1.0f;  // multiple of the font's line advance

  void Fields(FieldVisitor& visitor) override;

 protected:
  void Awake() override;

 private:
  friend class Overlay;
  // The last layout and what it was made from, so that an unchanged label is not laid out
  // again every frame.
  struct Cache {
    std::string text;
    Vector2 box{-1.0f};
    float pixelSize = -1.0f;
    TextAlign align = TextAlign::Left;
    bool wrap = false;
    bool shrinkToFit = false;
    float lineSpacing = 0.0f;
    uint32_t generation = 0;
    const Font* font = nullptr;
    TextLayout layout;
  };
  Cache _cache;
};

}  // namespace engine
