#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

// Where an overlay element sits inside its parent's rectangle (the screen's, for an element
// directly under a UiScreen). Lengths are reference units: pixels of the screen's
// reference size (1080 × 1920), which the overlay scales to fit the window. y is up.
//
// The anchors are fractions of the parent's rectangle (0 its left or bottom edge, 1 its
// right or top edge). With both anchors at one point the element is `size` big, and its
// pivot (a fraction of its own rectangle) sits `position` away from that point; with the
// anchors apart the element stretches between them, and `size` is what it has beyond
// that span (negative to stay inside it). An object with no UiRect fills its parent.
class UiRect final : public Component {
  ENGINE_COMPONENT(UiRect)

 public:
  Vector2 anchorMin{0.0f, 0.0f};
  Vector2 anchorMax{1.0f, 1.0f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 position{0.0f, 0.0f};
  Vector2 size{0.0f, 0.0f};

  void Fields(FieldVisitor& visitor) override;

  // The rectangle in pixels inside `parent` (pixels), at `scale` pixels per reference
  // unit. Never inside out: a size below the anchors' span gives an empty rectangle at
  // the pivot.
  PixelRect Place(const PixelRect& parent, float scale) const;
  // The same for another set of these fields (a UiLandscapeRect's).
  static PixelRect Place(const PixelRect& parent, float scale, Vector2 anchorMin, Vector2 anchorMax,
                         Vector2 pivot, Vector2 position, Vector2 size);

 protected:
  void Awake() override;
};

}  // namespace engine
