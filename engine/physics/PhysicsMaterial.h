#pragma once

#include <cstdint>

#include "engine/scene/FieldVisitor.h"

namespace engine {

// How two touching surfaces' values make the value of their contact. When the two sides
// ask for different ways, the later one in this list wins.
enum class PhysicsMaterialCombine : int32_t { Average, Minimum, Multiply, Maximum };

template <>
struct EnumNames<PhysicsMaterialCombine> {
  static constexpr EnumEntry entries[] = {{"Average", 0}, {"Minimum", 1}, {"Multiply", 2}, {"Maximum", 3}};
};

// A collider's surface: how it grips and how it bounces. The defaults give the engine's
// one material: two default surfaces grip with 0.6 × 0.6 = 0.36 and do not bounce.
struct PhysicsMaterial {
  float friction = 0.6f;    // Coulomb friction coefficient, 0 (ice) and up
  float bounciness = 0.0f;  // the share of the approach speed kept on the way out, 0 to 1
  PhysicsMaterialCombine frictionCombine = PhysicsMaterialCombine::Multiply;
  PhysicsMaterialCombine bounceCombine = PhysicsMaterialCombine::Average;

  void Fields(FieldVisitor& v) {
    v("friction", friction, Range{0, 10});
    v("bounciness", bounciness, Range{0, 1});
    v("frictionCombine", frictionCombine);
    v("bounceCombine", bounceCombine);
  }

  // The value of a contact between surfaces of values `a` and `b`.
  static float Combine(float a, PhysicsMaterialCombine modeA, float b, PhysicsMaterialCombine modeB) {
    switch (modeA > modeB ? modeA : modeB) {
      case PhysicsMaterialCombine::Average: return (a + b) * 0.5f;
      case PhysicsMaterialCombine::Minimum: return a < b ? a : b;
      case PhysicsMaterialCombine::Multiply: return a * b;
      case PhysicsMaterialCombine::Maximum: return a > b ? a : b;
    }
    return a * b;
  }

  friend bool operator==(const PhysicsMaterial&, const PhysicsMaterial&) = default;
};

}  // namespace engine
