#pragma once

#include <cstdint>

#include "engine/scene/FieldVisitor.h"

namespace engine {

// A trigger is set by code and stays set until a transition that tests it fires (or code
// resets it).
enum class AnimatorParameterType : int32_t { Float = 0, Int = 1, Trigger = 2 };

template <>
struct EnumNames<AnimatorParameterType> {
  static constexpr EnumEntry entries[] = {{"Float", 0}, {"Int", 1}, {"Trigger", 2}};
};

}  // namespace engine
