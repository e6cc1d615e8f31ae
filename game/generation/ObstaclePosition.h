#pragma once

#include <cstdint>

#include "engine/scene/FieldVisitor.h"

// The lane whose first marker on a piece places an obstacle. Values above 3 read as Center.
enum class ObstaclePosition : int32_t { Random = 0, Left = 1, Right = 2, Center = 3 };

template <>
struct engine::EnumNames<ObstaclePosition> {
  static constexpr EnumEntry entries[] = {
      {"Random", 0}, {"Left", 1}, {"Right", 2}, {"Center", 3}};
};
