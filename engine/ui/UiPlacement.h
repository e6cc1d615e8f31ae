#pragma once

#include <string_view>

#include "engine/core/Math.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class FieldVisitor;
class GameObject;

// Where an overlay element sits inside its parent's rectangle (the screen's, for an element
// directly under a UiScreen): the fields a UiRect and a UiLandscapeRect share. Lengths are
// reference units: pixels of the screen's reference size (1080 × 1920, or its landscape
// one), which the overlay scales to fit the window. y is up.
//
// The anchors are fractions of the parent's rectangle (0 its left or bottom edge, 1 its
// right or top edge). With both anchors at one point the element is `size` big, and its
// pivot (a fraction of its own rectangle) sits `position` away from that point; with the
// anchors apart the element stretches between them, and `size` is what it has beyond
// that span (negative to stay inside it).
struct UiPlacement {
  Vector2 anchorMin{0.0f, 0.0f};
  Vector2 anchorMax{1.0f, 1.0f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 position{0.0f, 0.0f};
  Vector2 size{0.0f, 0.0f};

  // "anchorMin", "anchorMax", "pivot", "position", "size", for the component's Fields.
  void VisitPlacement(FieldVisitor& visitor);
  // The rules between the fields, which no field's own range can say (no anchorMax below
  // anchorMin, finite numbers), checked as the component `type` on `object` wakes: a broken
  // one is an error line naming the field, and replaced.
  void CheckPlacement(std::string_view type, const GameObject& object);

  // The rectangle in pixels inside `parent` (pixels), at `scale` pixels per reference
  // unit. Never inside out: a size below the anchors' span gives an empty rectangle at
  // the pivot.
  PixelRect Place(const PixelRect& parent, float scale) const;
};

}  // namespace engine
