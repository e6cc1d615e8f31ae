#include "engine/ui/UiLabel.h"

#include "engine/ui/detail/UiFieldCheck.h"

namespace engine {

void UiLabel::Fields(FieldVisitor& visitor) {
  visitor("text", text);
  visitor("fontSize", fontSize);
  visitor("color", color);
  visitor("opacity", opacity);
  visitor("align", align);
  visitor("verticalAlign", verticalAlign);
  visitor("wrap", wrap);
  visitor("shrinkToFit", shrinkToFit);
  visitor("lineSpacing", lineSpacing);
}

void UiLabel::Awake() {
  fontSize = detail::CheckedAtLeast(kTypeName, gameObject(), "fontSize", fontSize, 0.0f);
  color = detail::CheckedColor(kTypeName, gameObject(), "color", color);
  opacity = detail::CheckedRange(kTypeName, gameObject(), "opacity", opacity, 0.0f, 1.0f);
  lineSpacing = detail::CheckedAtLeast(kTypeName, gameObject(), "lineSpacing", lineSpacing, 0.0f);
}

}  // namespace engine
