/*
 * Makes the ragdoll classes known to content: three go in as components by type alone, while
 * Muscle is a record under an explicit name.
 */
#include "engine/ragdoll/RagdollTypes.h"

#include "engine/ragdoll/FallBehaviour.h"
#include "engine/ragdoll/Muscle.h"
#include "engine/ragdoll/Puppet.h"
#include "engine/ragdoll/PuppetFocus.h"
#include "engine/scene/ContentRegistry.h"

namespace engine {

void RegisterRagdollTypes(ContentRegistry& registry) {
  registry.AddComponent<Puppet>();
  registry.AddComponent<FallBehaviour>();
  registry.AddComponent<PuppetFocus>();
  registry.AddRecord<Muscle>("Muscle");
}

}  // namespace engine
