#pragma once

#include <cstdint>

#include "engine/scene/FieldVisitor.h"

namespace engine {

// How a rigid body meets what is in its way. Discrete tests where it is at each step, so a
// body that moves more than its own size in one step may pass through a thin wall;
// Continuous also sweeps its core along the step's move and stops it where it would first
// touch, at the cost of a sweep in each step it moves that far.
enum class CollisionDetection : int32_t { Discrete, Continuous };

template <>
struct EnumNames<CollisionDetection> {
  static constexpr EnumEntry entries[] = {{"Discrete", 0}, {"Continuous", 1}};
};

}  // namespace engine
