#include "engine/ui/UiButton.h"

#include "engine/scene/FieldVisitor.h"
#include "engine/ui/detail/UiFieldCheck.h"

namespace engine {

void UiButton::Fields(FieldVisitor& visitor) {
  visitor("pressedTint", pressedTint);
  visitor("pressedScale", pressedScale);
}

void UiButton::Awake() {
  pressedTint = detail::CheckedColor(kTypeName, gameObject(), "pressedTint", pressedTint);
  pressedScale =
      detail::CheckedRange(kTypeName, gameObject(), "pressedScale", pressedScale, 0.5f, 1.5f);
}

}  // namespace engine
