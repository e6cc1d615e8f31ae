#pragma once

namespace engine {

class ContentRegistry;

// The records of the object model that content writes: EventHandler, the entry of an
// event field.
void RegisterSceneTypes(ContentRegistry& registry);

}  // namespace engine
