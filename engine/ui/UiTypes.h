#pragma once

namespace engine {

class ContentRegistry;

// The overlay's components: UiScreen, UiRect, UiPanel, UiButton, UiLabel.
void RegisterUiTypes(ContentRegistry& registry);

}  // namespace engine
