/*
 * Registers the physics types with a content registry. The components are added by type alone; the
 * two records, PhysicsMaterial and JointMotor, are values held inside colliders and joints and are
 * added under a name given here. A new physics component or record needs its own line here to be
 * registered by this call.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/JointMotor.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SixDofJoint.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/SpringJoint.h"
#include "engine/scene/ContentRegistry.h"

namespace engine {

void RegisterPhysicsTypes(ContentRegistry& registry) {
  registry.AddComponent<Rigidbody>();
  registry.AddComponent<BoxCollider>();
  registry.AddComponent<SphereCollider>();
  registry.AddComponent<CapsuleCollider>();
  registry.AddComponent<CharacterController>();
  registry.AddComponent<SpringJoint>();
  registry.AddComponent<HingeJoint>();
  registry.AddComponent<ConeTwistJoint>();
  registry.AddComponent<SixDofJoint>();
  registry.AddRecord<PhysicsMaterial>("PhysicsMaterial");
  registry.AddRecord<JointMotor>("JointMotor");
}

}  // namespace engine
