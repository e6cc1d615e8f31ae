#pragma once

namespace engine {

class ContentRegistry;

// What the object model offers content: the EventBindings component and its records.
void RegisterSceneTypes(ContentRegistry& registry);

}  // namespace engine
