#include "engine/ui/detail/UiFieldCheck.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace engine::detail {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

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

template <int N>
std::string Text(const glm::vec<N, float>& value) {
  std::string text = "[";
  for (int i = 0; i < N; ++i) text += (i ? ", " : "") + Text(value[i]);
  return text + "]";
}

std::string Rule(float minimum, float maximum) {
  if (maximum == kInfinity) return "it must be a number no smaller than " + Text(minimum);
  return "it must be from " + Text(minimum) + " to " + Text(maximum);
}

float Fit(float value, float minimum, float maximum) {
  if (std::isnan(value)) return std::clamp(1.0f, minimum, maximum);
  return std::clamp(value, minimum, maximum);
}

template <int N>
glm::vec<N, float> FitEach(glm::vec<N, float> value, float minimum, float maximum) {
  for (int i = 0; i < N; ++i) value[i] = Fit(value[i], minimum, maximum);
  return value;
}

void Report(std::string_view type, const GameObject& object, std::string_view field,
            const std::string& value, const std::string& rule, const std::string& replacement) {
  ReportUiField(type, object, field, value, rule, replacement);
}

}  // namespace

void ReportUiField(std::string_view type, const GameObject& object, std::string_view field,
                   const std::string& value, const std::string& rule,
                   const std::string& replacement) {
  std::string message;
  message.append(type).append(" on \"").append(Path(object)).append("\": field \"");
  message.append(field).append("\" is ").append(value).append("; ").append(rule);
  message.append(". Using ").append(replacement).append(".");
  Log::Error(message);
}

std::string UiText(Vector2 value) { return Text(value); }

float CheckedRange(std::string_view type, const GameObject& object, std::string_view field,
                   float value, float minimum, float maximum) {
  const float fitted = Fit(value, minimum, maximum);
  if (fitted != value || std::isinf(value)) {
    const float used = std::isinf(fitted) ? minimum : fitted;
    Report(type, object, field, Text(value), Rule(minimum, maximum), Text(used));
    return used;
  }
  return value;
}

float CheckedAtLeast(std::string_view type, const GameObject& object, std::string_view field,
                     float value, float minimum) {
  return CheckedRange(type, object, field, value, minimum, kInfinity);
}

Vector2 CheckedRange(std::string_view type, const GameObject& object, std::string_view field,
                     Vector2 value, float minimum, float maximum) {
  const Vector2 fitted = FitEach(value, minimum, maximum);
  if (fitted != value) Report(type, object, field, Text(value), Rule(minimum, maximum), Text(fitted));
  return fitted;
}

Vector2 CheckedFinite(std::string_view type, const GameObject& object, std::string_view field,
                      Vector2 value) {
  Vector2 fitted = value;
  for (int i = 0; i < 2; ++i) fitted[i] = std::isfinite(value[i]) ? value[i] : 0.0f;
  if (fitted != value) Report(type, object, field, Text(value), "its parts must be numbers", Text(fitted));
  return fitted;
}

Vector3 CheckedColor(std::string_view type, const GameObject& object, std::string_view field,
                     Vector3 value) {
  const Vector3 fitted = FitEach(value, 0.0f, 1.0f);
  if (fitted != value) {
    Report(type, object, field, Text(value),
           "a colour is [red, green, blue], each from 0 to 1", Text(fitted));
  }
  return fitted;
}

}  // namespace engine::detail
