#pragma once

#include "engine/physics/Joint.h"

namespace engine {

// A ball joint with a cone limit, like a shoulder or a hip: this body's axis may swing
// away from its rest direction by up to `swingLimit1` degrees toward the frame's y axis and
// `swingLimit2` degrees toward its z axis (an elliptic cone), and twist about the axis by
// up to `twistLimit` degrees either way.
class ConeTwistJoint final : public Joint {
  ENGINE_COMPONENT(ConeTwistJoint)

 public:
  ConeTwistJoint() : Joint(Kind::ConeTwist) {}

  float swingLimit1 = 45.0f;  // degrees, 0 to 180
  float swingLimit2 = 45.0f;
  float twistLimit = 20.0f;

  // The base's fields, "swingLimit1", "swingLimit2", "twistLimit".
  void Fields(FieldVisitor& visitor) override;

 protected:
  void Awake() override;
  std::string_view Name() const override { return kTypeName; }
};

}  // namespace engine
