/*
 * Adds the path, rigidbody, collider, character controller and spring joint types to the caller's
 * registry, one call per type; a further engine component needs its own call here, or another
 * registration, before content can place it.
 */
#include "engine/content/EngineTypes.h"

#include "engine/path/PathCreator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/SpringJoint.h"

namespace engine {

void EngineTypes::Register(ContentRegistry& registry) {
  registry.AddComponent<PathCreator>();
  registry.AddComponent<Rigidbody>();
  registry.AddComponent<BoxCollider>();
  registry.AddComponent<SphereCollider>();
  registry.AddComponent<CapsuleCollider>();
  registry.AddComponent<CharacterController>();
  registry.AddComponent<SpringJoint>();
}

}  // namespace engine
