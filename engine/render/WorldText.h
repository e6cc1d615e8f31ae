#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Font.h"

namespace engine {

class Renderer;

// Text standing in the world, drawn with the overlay's font (DejaVu Sans Bold, any UTF-8):
// a line or a few, centred on its object's origin in the object's x-y plane, reading along
// +x with +y up (so it faces a camera looking along +z), scaled with the object. With
// `faceCamera` it turns to the camera every frame instead. Unlit and blended, fogged with
// the scene. In a headless scene it does nothing.
class WorldText final : public Component {
  ENGINE_COMPONENT(WorldText)

 public:
  std::string text;
  float size = 1.0f;       // metres: the font's em square, about the height of a capital and a half
  Vector3 color{1.0f};     // sRGB, each 0..1
  float opacity = 1.0f;    // 0..1
  TextAlign align = TextAlign::Center;  // of the lines to one another
  bool faceCamera = false;

  // "text", "size", "color", "opacity", "align", "faceCamera".
  void Fields(FieldVisitor& visitor) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Renderer;
  // The last layout and what it was made from, so still text is laid out once.
  struct Cache {
    std::string text;
    TextAlign align = TextAlign::Left;
    uint32_t generation = ~uint32_t{0};
    const Font* font = nullptr;
    TextLayout layout;
  };
  Cache _cache;
  Renderer* _renderer = nullptr;
};

}  // namespace engine
