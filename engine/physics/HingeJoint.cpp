/*
 * Reads a joint's turn about x, sets the motor's target for it and checks the angle limits on
 * waking, after the base has checked the shared fields.
 */
#include "engine/physics/HingeJoint.h"

#include <cmath>

#include "engine/physics/detail/FieldReport.h"

namespace engine {

float HingeJoint::Angle() const {
  const Quaternion q = CurrentRotation();
  // The turn about x of a rotation that turns about x only.
  float degrees = glm::degrees(2.0f * std::atan2(q.x, q.w));
  // atan2 gives up to 180 degrees either way, so twice that can reach 360: x = 0.866 with w = -0.5
  // gives 240, the same turn as -120.
  if (degrees > 180.0f) degrees -= 360.0f;
  if (degrees < -180.0f) degrees += 360.0f;
  return degrees;
}

// Changes the target only; the motor's enabled flag and strength stay as they are.
void HingeJoint::SetTargetAngle(float degrees) { motor.targetRotation = math::AngleAxis(degrees, math::kRight); }

void HingeJoint::Fields(FieldVisitor& visitor) {
  Joint::Fields(visitor);
  visitor("useLimits", useLimits);
  visitor("minAngle", minAngle, Range{-180, 180});
  visitor("maxAngle", maxAngle, Range{-180, 180});
}

void HingeJoint::Awake() {
  Joint::Awake();
  minAngle = detail::CheckedAtLeast(kTypeName, gameObject(), "minAngle", minAngle, -180.0f, -45.0f);
  maxAngle = detail::CheckedAtLeast(kTypeName, gameObject(), "maxAngle", maxAngle, -180.0f, 45.0f);
  // The lower limit gives way: 60 and 45 become 45 and 45.
  if (minAngle > maxAngle) {
    detail::ReportField(kTypeName, gameObject(), "minAngle", detail::Text(minAngle),
                        "the smallest angle is no larger than maxAngle (" + detail::Text(maxAngle) + ")",
                        detail::Text(maxAngle));
    minAngle = maxAngle;
  }
}

}  // namespace engine
