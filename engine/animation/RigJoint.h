#pragma once

#include "engine/scene/FieldVisitor.h"

namespace engine {

// How a bone hangs on its parent bone when a puppet makes the rig physical: the hips (the
// root) have no parent joint; a knee or an elbow bends about one axis; a shoulder, a hip
// joint or the neck swings in a cone and twists about the bone.
enum class RigJoint : int32_t { None = 0, Hinge = 1, ConeTwist = 2 };

template <>
struct EnumNames<RigJoint> {
  static constexpr EnumEntry entries[] = {
      {"None", 0}, {"Hinge", 1}, {"ConeTwist", 2}};
};

}  // namespace engine
