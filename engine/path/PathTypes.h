#pragma once

namespace engine {

class ContentRegistry;

// Makes the path components known to content (PathCreator).
void RegisterPathTypes(ContentRegistry& registry);

}  // namespace engine
