#pragma once

namespace engine {

class ContentRegistry;

// Makes the render components known to content: MeshRenderer, DirectionalLight,
// Environment, WorldText, Clouds.
void RegisterRenderTypes(ContentRegistry& registry);

}  // namespace engine
