#include "engine/scene/SceneTypes.h"

#include "engine/scene/ContentRegistry.h"
#include "engine/scene/EventBinding.h"
#include "engine/scene/EventBindings.h"
#include "engine/scene/EventHandler.h"

namespace engine {

void RegisterSceneTypes(ContentRegistry& registry) {
  registry.AddComponent<EventBindings>();
  registry.AddRecord<EventBinding>("EventBinding");
  registry.AddRecord<EventHandler>("EventHandler");
}

}  // namespace engine
