/*
 * Lists the panel's fields with the limits their values must keep, and holds values that code set
 * to them on waking.
 */
#include "engine/ui/UiPanel.h"

#include "engine/scene/FieldVisitor.h"
#include "engine/ui/detail/UiFieldCheck.h"

namespace engine {

void UiPanel::Fields(FieldVisitor& visitor) {
  visitor("color", color, Range{0.0f, 1.0f});
  visitor("opacity", opacity, Range{0.0f, 1.0f});
  visitor("cornerRadius", cornerRadius, Min{0.0f});
  visitor("blocksPointer", blocksPointer);
}

void UiPanel::Awake() {
  detail::EnforceUiFields(*this, kTypeName);
}

}  // namespace engine
