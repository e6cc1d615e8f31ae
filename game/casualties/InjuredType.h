#pragma once

#include <cstdint>

#include "engine/scene/FieldVisitor.h"

// A casualty's kind: sitting holding its stomach, hurt in a car accident, or walking.
enum class InjuredType : int32_t { None = 0, Stomachache = 1, Car = 2, Walking = 3 };

template <>
struct engine::EnumNames<InjuredType> {
  static constexpr EnumEntry entries[] = {{"None", 0}, {"Stomachache", 1}, {"Car", 2}, {"Walking", 3}};
};
