#include "engine/content/EngineTypes.h"

#include "engine/path/PathCreator.h"

namespace engine {

void EngineTypes::Register(ContentRegistry& registry) {
  registry.AddComponent<PathCreator>();
}

}  // namespace engine
