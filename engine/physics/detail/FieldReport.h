#pragma once

#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

namespace engine::detail {

// Reports an authored field that a physics component cannot use, in the error log:
// `BoxCollider on "Crate": field "size" is (-1, 1, 1); sizes are finite and not negative.
// Using (1, 1, 1).`
void ReportField(std::string_view type, const GameObject& object, std::string_view field,
                 std::string_view value, std::string_view rule, std::string_view replacement);

std::string Text(float value);
std::string Text(const Vector3& value);

// Reports a value that code handed a physics component and that it refused, in the error
// log: `Rigidbody on "Crate": SetMass(0) refused; a mass is a positive number of
// kilograms. Keeping 1.`
void ReportRefused(std::string_view type, const GameObject& object, std::string_view call,
                   std::string_view value, std::string_view rule, std::string_view kept);

// True for a finite value; otherwise reports the call as refused, keeping `kept`.
bool AcceptFinite(std::string_view type, const GameObject& object, std::string_view call,
                  const Vector3& value, const Vector3& kept);
bool AcceptFinite(std::string_view type, const GameObject& object, std::string_view call, float value,
                  float kept);

// A finite value at or above `minimum`; otherwise reports it and returns `fallback`.
float CheckedAtLeast(std::string_view type, const GameObject& object, std::string_view field,
                     float value, float minimum, float fallback);

}  // namespace engine::detail
