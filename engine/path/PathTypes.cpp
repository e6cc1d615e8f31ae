/*
 * Adds PathCreator to the given registry as a component type.
 */
#include "engine/path/PathTypes.h"

#include "engine/path/PathCreator.h"
#include "engine/scene/ContentRegistry.h"

namespace engine {

void RegisterPathTypes(ContentRegistry& registry) { registry.AddComponent<PathCreator>(); }

}  // namespace engine
