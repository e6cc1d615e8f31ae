#pragma once

#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

namespace engine::detail {

// Checks of authored UI values as components wake. A value out of its range is reported
// in the error log, naming the component, the object's path and the field
// (`UiPanel on "Start Screen/Play": field "opacity" is 1.5; it must be from 0 to 1. Using
// 1.`), and replaced by the nearest value in range (1 for a value that is not a number).
float CheckedRange(std::string_view type, const GameObject& object, std::string_view field,
                   float value, float minimum, float maximum);
float CheckedAtLeast(std::string_view type, const GameObject& object, std::string_view field,
                     float value, float minimum);
Vector2 CheckedRange(std::string_view type, const GameObject& object, std::string_view field,
                     Vector2 value, float minimum, float maximum);
Vector2 CheckedFinite(std::string_view type, const GameObject& object, std::string_view field,
                      Vector2 value);
// Reports a value that breaks `rule` and the value used instead, in the form above.
void ReportUiField(std::string_view type, const GameObject& object, std::string_view field,
                   const std::string& value, const std::string& rule,
                   const std::string& replacement);
std::string UiText(Vector2 value);

// Each of r, g, b from 0 to 1.
Vector3 CheckedColor(std::string_view type, const GameObject& object, std::string_view field,
                     Vector3 value);

}  // namespace engine::detail
