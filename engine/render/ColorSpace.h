#pragma once

#include <cmath>

#include "engine/core/Math.h"

namespace engine {

// Authored colours are sRGB (what a colour picker shows); light is added up in linear
// values, and the shaders turn the result back into sRGB for the screen.
inline float SrgbToLinear(float c) {
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
inline Vector3 SrgbToLinear(const Vector3& c) {
  return {SrgbToLinear(c.x), SrgbToLinear(c.y), SrgbToLinear(c.z)};
}
inline float LinearToSrgb(float c) {
  return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

}  // namespace engine
