#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

class Rigidbody;
namespace detail {
class JointSolver;
}

// A spring between an anchor on this object's rigid body and an anchor on `connectedBody`
// (or a fixed point in the world when there is none). The spring is slack while the
// anchors are between `minDistance` and `maxDistance` apart; beyond that range it pulls
// (or pushes) with `spring` newtons per unit past the range, damped by `damper` newton
// seconds per unit of stretching speed. Forces are applied before each step.
// Needs a Rigidbody on the same object; without one (or while either body is out of the
// world) it does nothing.
class SpringJoint final : public Component {
  ENGINE_COMPONENT(SpringJoint)

 public:
  Ref<Rigidbody> connectedBody;
  Vector3 anchor{0.0f};           // local to this object, before its scale
  Vector3 connectedAnchor{0.0f};  // local to the connected body's object, or world space
  // When set, connectedAnchor is worked out the first time the joint enters the world so
  // that both anchors start at the same point.
  bool autoConfigureConnectedAnchor = true;
  float spring = 10.0f;
  float damper = 0.2f;
  float minDistance = 0.0f;
  float maxDistance = 0.0f;

  // World positions of the two anchors now.
  Vector3 AnchorPosition() const;
  Vector3 ConnectedAnchorPosition() const;

  // "connectedBody", "anchor", "connectedAnchor", "autoConfigureConnectedAnchor", "spring",
  // "damper", "minDistance", "maxDistance".
  void Fields(FieldVisitor& visitor) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class detail::JointSolver;
  bool _inWorld = false;
  bool _configured = false;  // the automatic connected anchor is worked out once
};

}  // namespace engine
