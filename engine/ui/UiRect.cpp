#include "engine/ui/UiRect.h"

#include <algorithm>

#include "engine/scene/FieldVisitor.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/detail/UiFieldCheck.h"

namespace engine {

void UiRect::Fields(FieldVisitor& visitor) {
  visitor("anchorMin", anchorMin, Range{0.0f, 1.0f});
  visitor("anchorMax", anchorMax, Range{0.0f, 1.0f});
  visitor("pivot", pivot);
  visitor("position", position);
  visitor("size", size);
}

void UiRect::Awake() {
  detail::EnforceUiFields(*this, kTypeName);
  detail::CheckRectFields(kTypeName, gameObject(), anchorMin, anchorMax, pivot, position, size);
}

PixelRect UiRect::Place(const PixelRect& parent, float scale) const {
  return Place(parent, scale, anchorMin, anchorMax, pivot, position, size);
}

PixelRect UiRect::Place(const PixelRect& parent, float scale, Vector2 anchorMin, Vector2 anchorMax,
                        Vector2 pivot, Vector2 position, Vector2 size) {
  const Vector2 parentSize = parent.Size();
  const Vector2 lowAnchor = parent.min + parentSize * anchorMin;
  const Vector2 highAnchor = parent.min + parentSize * anchorMax;
  const Vector2 extent = glm::max(highAnchor - lowAnchor + size * scale, Vector2(0.0f));
  // The point the pivot is placed from lies between the anchors as the pivot lies in the
  // element: between stretched anchors the pivot decides which sides `size` takes from or
  // adds to (a centred pivot shares it evenly).
  const Vector2 reference = lowAnchor + (highAnchor - lowAnchor) * pivot;
  PixelRect rect;
  rect.min = reference + position * scale - extent * pivot;
  rect.max = rect.min + extent;
  return rect;
}

}  // namespace engine
