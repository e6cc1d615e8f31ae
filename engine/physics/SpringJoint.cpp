/*
 * Works out the spring's two anchors in world space and keeps the joint in the physics world's
 * list while it is enabled. No force is computed here.
 */
#include "engine/physics/SpringJoint.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/WorldState.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

Vector3 SpringJoint::AnchorPosition() const { return transform().TransformPoint(anchor); }

Vector3 SpringJoint::ConnectedAnchorPosition() const {
  // Without a body the same numbers are read as a world point: (0, 2, 0) then means two units
  // above the world's origin.
  if (Rigidbody* other = connectedBody.Get()) return other->transform().TransformPoint(connectedAnchor);
  return connectedAnchor;
}

void SpringJoint::Fields(FieldVisitor& visitor) {
  visitor("connectedBody", connectedBody);
  visitor("anchor", anchor);
  visitor("connectedAnchor", connectedAnchor);
  visitor("autoConfigureConnectedAnchor", autoConfigureConnectedAnchor);
  visitor("spring", spring);
  visitor("damper", damper);
  visitor("minDistance", minDistance);
  visitor("maxDistance", maxDistance);
}

void SpringJoint::OnEnable() { PhysicsWorld::Of(scene()).State().joints.Add(*this); }

void SpringJoint::OnDisable() {
  // The scene may have no PhysicsWorld here, and then there is no list to leave.
  if (auto* world = scene().GetSystem<PhysicsWorld>()) world->State().joints.Remove(*this);
}

}  // namespace engine
