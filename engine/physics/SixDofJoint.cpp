/*
 * Gives content the names of the joint's motions and limits, and checks the limits in Awake. Both
 * methods run the base joint's part first.
 */
#include "engine/physics/SixDofJoint.h"

#include "engine/physics/detail/FieldReport.h"

namespace engine {

void SixDofJoint::Fields(FieldVisitor& visitor) {
  Joint::Fields(visitor);
  visitor("xMotion", xMotion);
  visitor("yMotion", yMotion);
  visitor("zMotion", zMotion);
  visitor("angularXMotion", angularXMotion);
  visitor("angularYMotion", angularYMotion);
  visitor("angularZMotion", angularZMotion);
  visitor("linearLimit", linearLimit, Min{0});
  visitor("lowAngularXLimit", lowAngularXLimit, Range{-180, 180});
  visitor("highAngularXLimit", highAngularXLimit, Range{-180, 180});
  visitor("angularYLimit", angularYLimit, Range{0, 90});
  visitor("angularZLimit", angularZLimit, Range{0, 180});
}

void SixDofJoint::Awake() {
  Joint::Awake();
  const GameObject& object = gameObject();
  linearLimit = detail::CheckedAtLeast(kTypeName, object, "linearLimit", linearLimit, 0.0f, 0.0f);
  lowAngularXLimit = detail::CheckedAtLeast(kTypeName, object, "lowAngularXLimit", lowAngularXLimit, -180.0f, -45.0f);
  // Checked after the low limit, which serves as its minimum: with a low of 60, a high of 45 falls
  // short. The ranges in Fields bound each one alone and cannot express this order.
  highAngularXLimit = detail::CheckedAtLeast(kTypeName, object, "highAngularXLimit", highAngularXLimit, lowAngularXLimit, lowAngularXLimit);
  angularYLimit = detail::CheckedAtLeast(kTypeName, object, "angularYLimit", angularYLimit, 0.0f, 45.0f);
  // The check above has only a lower bound, so the upper one is kept here: 120 is reported and
  // becomes 90.
  if (angularYLimit > 90.0f) {
    detail::ReportField(kTypeName, object, "angularYLimit", detail::Text(angularYLimit),
                        "it is an angle from 0 to 90 degrees", "90");
    angularYLimit = 90.0f;
  }
  angularZLimit = detail::CheckedAtLeast(kTypeName, object, "angularZLimit", angularZLimit, 0.0f, 45.0f);
}

}  // namespace engine
