/*
 * Checks its placement on waking, replacing a pivot, position or size that is not finite.
 */
#include "engine/ui/UiRect.h"

#include "engine/ui/detail/UiFieldCheck.h"

namespace engine {

void UiRect::Awake() {
  detail::EnforceUiFields(*this, kTypeName);
  CheckPlacement(kTypeName, gameObject());
}

}  // namespace engine
