#include "engine/ui/UiPlacement.h"

#include <algorithm>

#include "engine/scene/FieldVisitor.h"
#include "engine/ui/detail/UiFieldCheck.h"

namespace engine {

void UiPlacement::VisitPlacement(FieldVisitor& visitor) {
  visitor("anchorMin", anchorMin, Range{0.0f, 1.0f});
  visitor("anchorMax", anchorMax, Range{0.0f, 1.0f});
  visitor("pivot", pivot);
  visitor("position", position);
  visitor("size", size);
}

void UiPlacement::CheckPlacement(std::string_view type, const GameObject& object) {
  const Vector2 highest = glm::max(anchorMin, anchorMax);
  if (highest != anchorMax) {
    detail::ReportUiField(type, object, "anchorMax", detail::UiText(anchorMax),
                          "no part of it may be below anchorMin's, which is " + detail::UiText(anchorMin),
                          detail::UiText(highest));
    anchorMax = highest;
  }
  pivot = detail::CheckedFinite(type, object, "pivot", pivot);
  position = detail::CheckedFinite(type, object, "position", position);
  size = detail::CheckedFinite(type, object, "size", size);
}

PixelRect UiPlacement::Place(const PixelRect& parent, float scale) const {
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
