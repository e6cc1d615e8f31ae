#pragma once

#include "engine/content/ContentRegistry.h"

namespace engine {

// Registers the engine's own components (paths, physics) so that content can place them;
// the game registers its behaviours and records on top.
class EngineTypes {
 public:
  static void Register(ContentRegistry& registry);
};

}  // namespace engine
