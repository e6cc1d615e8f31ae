#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/UiPlacement.h"

namespace engine {

// Where an overlay element sits in a landscape window, on a screen that has a landscape
// layout (UiScreen::landscapeSize): the same fields as a UiRect's, in the landscape
// reference units, used there instead of the element's UiRect (a settings card whose rows
// stand in two columns, where they stand in one in a portrait window). An element without
// one is placed by its UiRect in both layouts, and code that moves or sizes an element
// (an animation) moves its UiRect, so such an element keeps one place for both.
class UiLandscapeRect final : public Component, public UiPlacement {
  ENGINE_COMPONENT(UiLandscapeRect)

 public:
  // "anchorMin", "anchorMax", "pivot", "position", "size".
  void Fields(FieldVisitor& visitor) override { VisitPlacement(visitor); }

 protected:
  void Awake() override;
};

}  // namespace engine
