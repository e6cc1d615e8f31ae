/*
 * Passes the label's authored fields to a visitor with their limits, and runs the shared field
 * check on awakening. The layout cache is not among them.
 */
#include "engine/ui/UiLabel.h"

#include "engine/ui/detail/UiFieldCheck.h"

namespace engine {

void UiLabel::Fields(FieldVisitor& visitor) {
  visitor("text", text);
  visitor("fontSize", fontSize, Min{0.0f});
  visitor("color", color, Range{0.0f, 1.0f});
  visitor("opacity", opacity, Range{0.0f, 1.0f});
  visitor("align", align);
  visitor("verticalAlign", verticalAlign);
  visitor("wrap", wrap);
  visitor("shrinkToFit", shrinkToFit);
  visitor("lineSpacing", lineSpacing, Min{0.0f});
}

void UiLabel::Awake() {
  detail::EnforceUiFields(*this, kTypeName);
}

}  // namespace engine
