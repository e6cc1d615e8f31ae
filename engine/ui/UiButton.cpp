/*
 * Passes the pressed look's fields and ranges to a visitor, and runs the shared field check on
 * awakening.
 */
#include "engine/ui/UiButton.h"

#include "engine/scene/FieldVisitor.h"
#include "engine/ui/detail/UiFieldCheck.h"

namespace engine {

void UiButton::Fields(FieldVisitor& visitor) {
  visitor("pressedTint", pressedTint, Range{0.0f, 1.0f});
  visitor("pressedScale", pressedScale, Range{0.5f, 1.5f});
}

void UiButton::Awake() {
  detail::EnforceUiFields(*this, kTypeName);
}

}  // namespace engine
