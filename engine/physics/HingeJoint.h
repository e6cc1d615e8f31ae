#pragma once

#include "engine/physics/Joint.h"

namespace engine {

// A joint that turns only about its axis, like a knee or a door; with `useLimits`, only
// between `minAngle` and `maxAngle` degrees from its rest (positive turns this body about
// the axis by the right-hand rule, relative to the connected body).
class HingeJoint final : public Joint {
  ENGINE_COMPONENT(HingeJoint)

 public:
  HingeJoint() : Joint(Kind::Hinge) {}

  bool useLimits = false;
  float minAngle = -45.0f;  // degrees
  float maxAngle = 45.0f;

  // The angle about the axis from the rest, in degrees, -180 to 180.
  float Angle() const;
  // The motor's target as an angle about the axis, in degrees.
  void SetTargetAngle(float degrees);

  // The base's fields, "useLimits", "minAngle", "maxAngle".
  void Fields(FieldVisitor& visitor) override;

 protected:
  void Awake() override;
  std::string_view Name() const override { return kTypeName; }
};

}  // namespace engine
