/*
 * Guards a number that must lie above another: a good value passes through, a bad one is logged
 * and replaced by the fallback.
 */
#include "engine/render/detail/FieldChecks.h"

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

}  // namespace

float CheckedAbove(std::string_view type, const GameObject& object, std::string_view field,
                   float value, float minimum, float fallback) {
  // Infinity would pass the comparison, hence the finite test. The minimum itself fails: 0.3
  // against 0.3 gives the fallback.
  if (std::isfinite(value) && value > minimum) return value;
  std::string message;
  message.append(type).append(" on \"").append(object.Name()).append("\": field \"");
  message.append(field).append("\" is ").append(Text(value)).append("; it is a number above ");
  message.append(Text(minimum)).append(". Using ").append(Text(fallback)).append(".");
  Log::Error(message);
  return fallback;
}

}  // namespace engine::detail
