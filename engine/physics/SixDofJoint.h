#pragma once

#include "engine/physics/Joint.h"
#include "engine/physics/JointMotion.h"

namespace engine {

// A joint that sets each of its six degrees of freedom apart: motion along the frame's x,
// y and z axes (within `linearLimit` units of the rest when Limited) and turning about them
// (Euler angles in the order x, y, z, within their limits in degrees when Limited). The
// limit about y keeps within -90 to 90 degrees.
class SixDofJoint final : public Joint {
  ENGINE_COMPONENT(SixDofJoint)

 public:
  SixDofJoint() : Joint(Kind::SixDof) {}

  JointMotion xMotion = JointMotion::Locked;
  JointMotion yMotion = JointMotion::Locked;
  JointMotion zMotion = JointMotion::Locked;
  JointMotion angularXMotion = JointMotion::Limited;
  JointMotion angularYMotion = JointMotion::Limited;
  JointMotion angularZMotion = JointMotion::Limited;
  float linearLimit = 0.0f;          // units either way along each limited axis
  float lowAngularXLimit = -45.0f;   // degrees
  float highAngularXLimit = 45.0f;
  float angularYLimit = 45.0f;       // either way
  float angularZLimit = 45.0f;

  // The base's fields and every one above by its name.
  void Fields(FieldVisitor& visitor) override;

 protected:
  void Awake() override;
  std::string_view Name() const override { return kTypeName; }
};

}  // namespace engine
