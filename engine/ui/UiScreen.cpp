/*
 * Ties the screen's place in its scene's overlay to the component being enabled, and works out its
 * pixel scale.
 */
#include "engine/ui/UiScreen.h"

#include <algorithm>

#include "engine/scene/FieldVisitor.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/detail/UiFieldCheck.h"

namespace engine {

void UiScreen::Fields(FieldVisitor& visitor) {
  visitor("order", order);
  visitor("referenceSize", referenceSize, Min{1.0f});
}

void UiScreen::Show() { gameObject().SetActive(true); }
void UiScreen::Hide() { gameObject().SetActive(false); }

// The tighter axis decides: 1080 by 960 pixels against 1080 by 1920 gives min(1, 0.5), so 0.5.
float UiScreen::ScaleFor(Vector2 pixels) const {
  return std::max(0.0f, std::min(pixels.x / referenceSize.x, pixels.y / referenceSize.y));
}

void UiScreen::Awake() {
  detail::EnforceUiFields(*this, kTypeName);
}

void UiScreen::OnEnable() { Overlay::Of(scene()).AddScreen(*this); }
void UiScreen::OnDisable() { Overlay::Of(scene()).RemoveScreen(*this); }

}  // namespace engine
