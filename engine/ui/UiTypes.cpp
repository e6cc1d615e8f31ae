/*
 * Adds the overlay's component types to the caller's content registry, one call for each type, and
 * keeps no state of its own.
 */
#include "engine/ui/UiTypes.h"

#include "engine/scene/ContentRegistry.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiLabel.h"
#include "engine/ui/UiLandscapeRect.h"
#include "engine/ui/UiPanel.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiScreen.h"
#include "engine/ui/UiSlider.h"

namespace engine {

// A new overlay component needs its own line here to be registered with the others.
void RegisterUiTypes(ContentRegistry& registry) {
  registry.AddComponent<UiScreen>();
  registry.AddComponent<UiRect>();
  registry.AddComponent<UiLandscapeRect>();
  registry.AddComponent<UiPanel>();
  registry.AddComponent<UiButton>();
  registry.AddComponent<UiLabel>();
  registry.AddComponent<UiSlider>();
}

}  // namespace engine
