#pragma once

#include "engine/animation/RigJoint.h"
#include "engine/core/Math.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace engine {

// One bone of a rig: its object (clips name it by the object's name) and the limits of
// the joint to its parent bone, which puppets take when they join the bones' bodies.
// Angles in degrees.
struct RigBone {
  Ref<Transform> bone;
  RigJoint joint = RigJoint::ConeTwist;
  // The bone's local axis the joint turns about: a hinge's axis, or a cone-twist's twist
  // axis (the bone's length).
  Vector3 axis{1.0f, 0.0f, 0.0f};
  // A hinge's range, or the twist's range about the axis; low <= high, within ±180.
  float low = -30.0f;
  float high = 30.0f;
  float swing = 45.0f;  // a cone-twist's half angle, 0 to 180

  void Fields(FieldVisitor& v) {
    v("bone", bone, Required{});
    v("joint", joint);
    v("axis", axis);
    v("low", low, Range{-180, 180});
    v("high", high, Range{-180, 180});
    v("swing", swing, Range{0, 180});
  }
};

}  // namespace engine
