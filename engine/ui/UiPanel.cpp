#include "engine/ui/UiPanel.h"

#include "engine/scene/FieldVisitor.h"
#include "engine/ui/detail/UiFieldCheck.h"

namespace engine {

void UiPanel::Fields(FieldVisitor& visitor) {
  visitor("color", color);
  visitor("opacity", opacity);
  visitor("cornerRadius", cornerRadius);
  visitor("blocksPointer", blocksPointer);
}

void UiPanel::Awake() {
  color = detail::CheckedColor(kTypeName, gameObject(), "color", color);
  opacity = detail::CheckedRange(kTypeName, gameObject(), "opacity", opacity, 0.0f, 1.0f);
  cornerRadius = detail::CheckedAtLeast(kTypeName, gameObject(), "cornerRadius", cornerRadius, 0.0f);
}

}  // namespace engine
