#pragma once

#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace engine {

// One bone of a puppet made physical: the bone's object carries the Rigidbody, its
// colliders sit on it and on its children (down to the next muscle's bone), and a joint
// holds it to the muscle of its parent bone with the limits the rig gives that bone.
struct Muscle {
  Ref<Transform> bone;
  // The share of the puppet's muscleStrength this muscle has (1: all of it).
  float strength = 1.0f;

  // Found or made when the puppet wakes; not content.
  Ref<Rigidbody> rigidbody;  // the Rigidbody on the bone's object
  // To the parent muscle's body (a hinge or a cone-twist); none for the first muscle, which
  // hangs on nothing.
  Ref<Joint> joint;
  int parent = -1;  // the index of the parent muscle; -1 for the first
  int rigBone = -1;  // the bone's index in the rig
  std::vector<Ref<Collider>> colliders;  // its body's shape

  void Fields(FieldVisitor& v) {
    v("bone", bone, Required{});
    v("strength", strength, Range{0, 10});
  }
};

}  // namespace engine
