/*
 * Checks its placement on waking, raising anchorMax to anchorMin on an axis where it is lower.
 */
#include "engine/ui/UiLandscapeRect.h"

#include "engine/ui/detail/UiFieldCheck.h"

namespace engine {

void UiLandscapeRect::Awake() {
  detail::EnforceUiFields(*this, kTypeName);
  CheckPlacement(kTypeName, gameObject());
}

}  // namespace engine
