/*
 * Words the error-log messages about numbers a physics component cannot use, and holds the checks
 * that send them. The checks change nothing on the object: the caller acts on the returned bool or
 * float.
 */
#include "engine/physics/detail/FieldReport.h"

#include <cmath>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace engine::detail {

void ReportField(std::string_view type, const GameObject& object, std::string_view field,
                 std::string_view value, std::string_view rule, std::string_view replacement) {
  std::string message;
  message.append(type).append(" on \"").append(object.Name()).append("\": field \"");
  message.append(field).append("\" is ").append(value).append("; ").append(rule);
  // The full stops are added here, so `rule` and `replacement` come without one.
  message.append(". Using ").append(replacement).append(".");
  Log::Error(message);
}

void ReportRefused(std::string_view type, const GameObject& object, std::string_view call,
                   std::string_view value, std::string_view rule, std::string_view kept) {
  std::string message;
  message.append(type).append(" on \"").append(object.Name()).append("\": ");
  message.append(call).append("(").append(value).append(") refused; ").append(rule);
  message.append(". Keeping ").append(kept).append(".");
  Log::Error(message);
}

bool AcceptFinite(std::string_view type, const GameObject& object, std::string_view call,
                  const Vector3& value, const Vector3& kept) {
  // One NaN or infinite component refuses the whole vector.
  if (std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z)) return true;
  ReportRefused(type, object, call, Text(value), "it takes finite numbers", Text(kept));
  return false;
}

bool AcceptFinite(std::string_view type, const GameObject& object, std::string_view call, float value,
                  float kept) {
  if (std::isfinite(value)) return true;
  ReportRefused(type, object, call, Text(value), "it takes a finite number", Text(kept));
  return false;
}

std::string Text(float value) {
  std::ostringstream out;
  // The stream's default six significant digits apply, so 0.9999999 is logged as 1.
  out << value;
  return out.str();
}

std::string Text(const Vector3& value) {
  return "(" + Text(value.x) + ", " + Text(value.y) + ", " + Text(value.z) + ")";
}

float CheckedAtLeast(std::string_view type, const GameObject& object, std::string_view field,
                     float value, float minimum, float fallback) {
  // The finite test is needed for positive infinity, which would pass the comparison. The minimum
  // itself is accepted: with a minimum of 0, 0 is returned and -0.5 gives the fallback.
  if (std::isfinite(value) && value >= minimum) return value;
  ReportField(type, object, field, Text(value),
              "it must be a number no smaller than " + Text(minimum), Text(fallback));
  // Returned without being tested against `minimum`, so the caller must pass a usable one.
  return fallback;
}

}  // namespace engine::detail
