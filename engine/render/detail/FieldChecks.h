#pragma once

#include <string_view>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

namespace engine::detail {

// Checks of authored values as render and camera components wake. A bad value is reported
// in the error log with the object, the field, the rule and the value used instead:
//   MeshRenderer on "Crate": field "color" is (2, 0, 0); each channel is a number from 0 to
//   1. Using (1, 0, 0).
Vector3 CheckedColor(std::string_view type, const GameObject& object, std::string_view field,
                     const Vector3& color);
float CheckedRange(std::string_view type, const GameObject& object, std::string_view field,
                   float value, float minimum, float maximum, float fallback);
// Above `minimum` (not equal to it).
float CheckedAbove(std::string_view type, const GameObject& object, std::string_view field,
                   float value, float minimum, float fallback);

}  // namespace engine::detail
