#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

// Where an overlay element sits in a landscape window, on a screen that has a landscape
// layout (UiScreen::landscapeSize): the same fields as a UiRect's, in the landscape
// reference units, used there instead of the element's UiRect (a settings card whose rows
// stand in two columns, where they stand in one in a portrait window). An element without
// one is placed by its UiRect in both layouts, and code that moves or sizes an element
// (an animation) moves its UiRect, so such an element keeps one place for both.
class UiLandscapeRect final : public Component {
  ENGINE_COMPONENT(UiLandscapeRect)

 public:
  Vector2 anchorMin{0.0f, 0.0f};
  Vector2 anchorMax{1.0f, 1.0f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 position{0.0f, 0.0f};
  Vector2 size{0.0f, 0.0f};

  void Fields(FieldVisitor& visitor) override;

  // The rectangle in pixels inside `parent`, as UiRect::Place.
  PixelRect Place(const PixelRect& parent, float scale) const;

 protected:
  void Awake() override;
};

}  // namespace engine
