/*
 * Ties a screen's place in the scene's overlay to its object's active state, and picks its layout
 * and scale. Show and Hide only switch the object; the enable and disable callbacks do the adding
 * and removing.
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
  visitor("landscapeSize", landscapeSize, Min{0.0f});
}

void UiScreen::Show() { gameObject().SetActive(true); }
void UiScreen::Hide() { gameObject().SetActive(false); }

bool UiScreen::LandscapeIn(Vector2 pixels) const {
  // A side below 1 turns the landscape layout off, so ScaleFor never divides by a zero
  // landscapeSize; a square window is not landscape.
  return landscapeSize.x >= 1.0f && landscapeSize.y >= 1.0f && pixels.x > pixels.y;
}

float UiScreen::ScaleFor(Vector2 pixels) const {
  const Vector2 reference = LandscapeIn(pixels) ? landscapeSize : referenceSize;
  // The smaller ratio fits both axes: 1920 by 1080 pixels for a 1080 by 1920 reference gives
  // min(1.78, 0.5625) = 0.5625.
  return std::max(0.0f, std::min(pixels.x / reference.x, pixels.y / reference.y));
}

void UiScreen::Awake() {
  detail::EnforceUiFields(*this, kTypeName);
}

void UiScreen::OnEnable() { Overlay::Of(scene()).AddScreen(*this); }
void UiScreen::OnDisable() { Overlay::Of(scene()).RemoveScreen(*this); }

}  // namespace engine
