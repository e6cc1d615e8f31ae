#include "engine/ui/UiLandscapeRect.h"

#include "engine/scene/FieldVisitor.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/detail/UiFieldCheck.h"

namespace engine {

void UiLandscapeRect::Fields(FieldVisitor& visitor) {
  visitor("anchorMin", anchorMin, Range{0.0f, 1.0f});
  visitor("anchorMax", anchorMax, Range{0.0f, 1.0f});
  visitor("pivot", pivot);
  visitor("position", position);
  visitor("size", size);
}

void UiLandscapeRect::Awake() {
  detail::EnforceUiFields(*this, kTypeName);
  detail::CheckRectFields(kTypeName, gameObject(), anchorMin, anchorMax, pivot, position, size);
}

PixelRect UiLandscapeRect::Place(const PixelRect& parent, float scale) const {
  return UiRect::Place(parent, scale, anchorMin, anchorMax, pivot, position, size);
}

}  // namespace engine
