#include "engine/ui/UiScreen.h"

#include <algorithm>

#include "engine/scene/FieldVisitor.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/detail/UiFieldCheck.h"

namespace engine {

void UiScreen::Fields(FieldVisitor& visitor) {
  visitor("order", order);
  visitor("referenceSize", referenceSize);
}

void UiScreen::Show() { gameObject().SetActive(true); }
void UiScreen::Hide() { gameObject().SetActive(false); }

float UiScreen::ScaleFor(Vector2 pixels) const {
  return std::max(0.0f, std::min(pixels.x / referenceSize.x, pixels.y / referenceSize.y));
}

void UiScreen::Awake() {
  if (!(referenceSize.x >= 1.0f && referenceSize.y >= 1.0f)) {
    detail::ReportUiField(kTypeName, gameObject(), "referenceSize", detail::UiText(referenceSize),
                          "both sides must be at least 1", detail::UiText(kReferenceSize));
    referenceSize = kReferenceSize;
  }
}

void UiScreen::OnEnable() { Overlay::Of(scene()).AddScreen(*this); }
void UiScreen::OnDisable() { Overlay::Of(scene()).RemoveScreen(*this); }

}  // namespace engine
