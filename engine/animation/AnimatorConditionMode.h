#pragma once

#include <cstdint>

#include "engine/scene/FieldVisitor.h"

namespace engine {

// How a transition's condition tests its parameter: `If` holds while a trigger is set;
// the others compare a float or an integer with the threshold.
enum class AnimatorConditionMode : int32_t {
  If = 0,
  Greater = 1,
  Less = 2,
  Equals = 3,
  NotEqual = 4,
};

template <>
struct EnumNames<AnimatorConditionMode> {
  static constexpr EnumEntry entries[] = {
      {"If", 0}, {"Greater", 1}, {"Less", 2}, {"Equals", 3}, {"NotEqual", 4}};
};

}  // namespace engine
