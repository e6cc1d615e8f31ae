/*
 * Ties a joint component to its scene's physics world. Awake repairs the authored fields, OnEnable
 * adds the joint to the world's joints and OnDisable removes it. While it is in the world,
 * questions about its live state go through _slot. A repair is reported and written into the field
 * itself, so later readers see the usable value.
 */
#include "engine/physics/Joint.h"

#include <cmath>
#include <tuple>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/FieldReport.h"
#include "engine/physics/detail/JointSolver.h"
#include "engine/physics/detail/WorldState.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

// A slot alone is not enough: a joint can be in the world and still hold nothing, for example
// without a body.
bool Joint::IsActive() const { return _slot && detail::JointSolver::Holds(*_slot); }

Quaternion Joint::CurrentRotation() const {
  return _slot ? detail::JointSolver::RotationOf(*_slot) : math::Identity();
}

void Joint::Fields(FieldVisitor& visitor) {
  visitor("connectedBody", connectedBody);
  visitor("anchor", anchor);
  visitor("axis", axis);
  visitor("secondaryAxis", secondaryAxis);
  visitor("autoConfigureConnectedAnchor", autoConfigureConnectedAnchor);
  visitor("connectedAnchor", connectedAnchor);
  visitor("enableCollision", enableCollision);
  visitor("breakForce", breakForce, Min{0});
  visitor("breakTorque", breakTorque, Min{0});
  visitor("motor", motor);
}

void Joint::Awake() {
  const std::string_view type = Name();
  const GameObject& object = gameObject();
  const auto finite = [](const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
  for (auto [field, value, fallback] : {std::tuple{"anchor", &anchor, Vector3(0.0f)},
                                        std::tuple{"connectedAnchor", &connectedAnchor, Vector3(0.0f)}}) {
    if (!finite(*value)) {
      detail::ReportField(type, object, field, detail::Text(*value), "it is a finite point", detail::Text(fallback));
      *value = fallback;
    }
  }
  for (auto [field, value, fallback] : {std::tuple{"axis", &axis, Vector3(1, 0, 0)},
                                        std::tuple{"secondaryAxis", &secondaryAxis, Vector3(0, 1, 0)}}) {
    // A zero axis has no direction, so it takes the fallback; (0, 5, 0) passes and keeps its
    // length.
    if (!finite(*value) || glm::length(*value) < 1e-6f) {
      detail::ReportField(type, object, field, detail::Text(*value), "an axis is a finite direction, not zero",
                          detail::Text(fallback));
      *value = fallback;
    }
  }
  // NaN compares false with everything, so it needs its own test. A limit of -5 becomes
  // kUnbreakable, while 0 is kept.
  if (std::isnan(breakForce) || breakForce < 0.0f) {
    detail::ReportField(type, object, "breakForce", detail::Text(breakForce), "a force is 0 or more newtons",
                        "no limit");
    breakForce = kUnbreakable;
  }
  if (std::isnan(breakTorque) || breakTorque < 0.0f) {
    detail::ReportField(type, object, "breakTorque", detail::Text(breakTorque),
                        "a torque is 0 or more newton metres", "no limit");
    breakTorque = kUnbreakable;
  }
  motor.strength = detail::CheckedAtLeast(type, object, "motor.strength", motor.strength, 0.0f, 0.0f);
}

// Of adds a world when the scene has none yet, so a joint may be enabled before anything else has
// asked for physics.
void Joint::OnEnable() { PhysicsWorld::Of(scene()).State().joints.Add(*this); }

// Looks the world up without adding one, since a joint that is leaving needs no new world.
void Joint::OnDisable() {
  if (auto* world = scene().GetSystem<PhysicsWorld>()) world->State().joints.Remove(*this);
}

}  // namespace engine
