#pragma once

#include <cstdint>

#include "engine/scene/FieldVisitor.h"

namespace engine {

// The meshes a MeshRenderer can draw. Every one fits the unit box its object's scale
// stretches, centred on the object's origin:
//   Box       1 × 1 × 1
//   Sphere    diameter 1
//   Capsule   diameter 1, height 2 along y (a capsule collider's default)
//   Cylinder  diameter 1, height 2 along y, flat caps
//   Plane     1 × 1 in x and z, facing +y, one-sided
//   Wedge     1 × 1 × 1 ramp: the floor full, rising from height 0 at z = -0.5 to the top
//             at z = +0.5 (a ramp you run up going forward)
//   Cone      base diameter 1 at y = -0.5, apex at y = +0.5
enum class Primitive : int32_t { Box, Sphere, Capsule, Cylinder, Plane, Wedge, Cone };

inline constexpr int kPrimitiveCount = 7;

template <>
struct EnumNames<Primitive> {
  static constexpr EnumEntry entries[] = {
      {"Box", 0}, {"Sphere", 1}, {"Capsule", 2}, {"Cylinder", 3},
      {"Plane", 4}, {"Wedge", 5}, {"Cone", 6},
  };
};

}  // namespace engine
