/*
 * Makes EventHandler known to the given content registry under the name "EventHandler".
 */
#include "engine/scene/SceneTypes.h"

#include "engine/scene/ContentRegistry.h"
#include "engine/scene/EventHandler.h"

namespace engine {

void RegisterSceneTypes(ContentRegistry& registry) { registry.AddRecord<EventHandler>("EventHandler"); }

}  // namespace engine
