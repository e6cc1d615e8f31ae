#pragma once

#include <string_view>

namespace engine {
class GameObject;
}

namespace engine::detail {

// Rules that tie two authored fields together, which a field's own range cannot say, are
// checked as render and camera components wake. A value that breaks one is reported in the
// error log with the object, the field, the rule and the value used instead:
//   Camera on "Eye": field "farClipPlane" is 0.1; it is a number above 0.3. Using 1000.3.
float CheckedAbove(std::string_view type, const GameObject& object, std::string_view field,
                   float value, float minimum, float fallback);

}  // namespace engine::detail
