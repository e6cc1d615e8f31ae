/*
 * Words the error lines for UI field values that break a rule, and swaps the non-finite parts of a
 * vector for 0. Callers assign the replacement themselves; nothing here changes a component.
 */
#include "engine/ui/detail/UiFieldCheck.h"

#include <cmath>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace engine::detail {

namespace {

// Walks up from the object and puts each parent's name in front, so Play under Start Screen gives
// Start Screen/Play.
std::string Path(const GameObject& object) {
  std::string path = object.Name();
  for (const Transform* t = object.transform().Parent(); t; t = t->Parent()) {
    path = t->gameObject().Name() + "/" + path;
  }
  return path;
}

std::string Text(float value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

}  // namespace

std::string UiWho(std::string_view type, const GameObject& object) {
  std::string who(type);
  return who.append(" on \"").append(Path(object)).append("\"");
}

void ReportUiField(std::string_view type, const GameObject& object, std::string_view field,
                   const std::string& value, const std::string& rule,
                   const std::string& replacement) {
  std::string message = UiWho(type, object);
  message.append(": field \"").append(field).append("\" is ").append(value).append("; ").append(rule);
  message.append(". Using ").append(replacement).append(".");
  Log::Error(message);
}

std::string UiText(Vector2 value) { return "[" + Text(value.x) + ", " + Text(value.y) + "]"; }

Vector2 CheckedFinite(std::string_view type, const GameObject& object, std::string_view field,
                      Vector2 value) {
  Vector2 fitted = value;
  for (int i = 0; i < 2; ++i) fitted[i] = std::isfinite(value[i]) ? value[i] : 0.0f;
  // NaN and infinity both differ from 0, so a replaced part is always reported: [nan, 3] becomes
  // [0, 3].
  if (fitted != value) {
    ReportUiField(type, object, field, UiText(value), "its parts must be numbers", UiText(fitted));
  }
  return fitted;
}

}  // namespace engine::detail
