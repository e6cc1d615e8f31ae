#pragma once

namespace engine {

class ContentRegistry;

// The records of the object model that content writes: EventHandler.
void RegisterSceneTypes(ContentRegistry& registry);

}  // namespace engine
