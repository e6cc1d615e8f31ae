#include "engine/render/detail/FieldChecks.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace engine::detail {
namespace {

std::string Text(float value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

std::string Text(const Vector3& v) {
  return "(" + Text(v.x) + ", " + Text(v.y) + ", " + Text(v.z) + ")";
}

void Report(std::string_view type, const GameObject& object, std::string_view field,
            const std::string& value, std::string_view rule, const std::string& used) {
  std::string message;
  message.append(type).append(" on \"").append(object.Name()).append("\": field \"");
  message.append(field).append("\" is ").append(value).append("; ").append(rule);
  message.append(". Using ").append(used).append(".");
  Log::Error(message);
}

}  // namespace

Vector3 CheckedColor(std::string_view type, const GameObject& object, std::string_view field,
                     const Vector3& color) {
  Vector3 fixed = color;
  for (int i = 0; i < 3; ++i) fixed[i] = std::isfinite(fixed[i]) ? std::clamp(fixed[i], 0.0f, 1.0f) : 1.0f;
  if (fixed != color) Report(type, object, field, Text(color), "each channel is a number from 0 to 1", Text(fixed));
  return fixed;
}

float CheckedRange(std::string_view type, const GameObject& object, std::string_view field,
                   float value, float minimum, float maximum, float fallback) {
  if (std::isfinite(value) && value >= minimum && value <= maximum) return value;
  Report(type, object, field, Text(value),
         "it is a number from " + Text(minimum) + " to " + Text(maximum), Text(fallback));
  return fallback;
}

float CheckedAbove(std::string_view type, const GameObject& object, std::string_view field,
                   float value, float minimum, float fallback) {
  if (std::isfinite(value) && value > minimum) return value;
  Report(type, object, field, Text(value), "it is a number above " + Text(minimum), Text(fallback));
  return fallback;
}

}  // namespace engine::detail
