#include "engine/path/BezierPath.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

namespace {

// Below this a direction counts as none (units; anchors closer than this coincide).
constexpr float kTinyLength = 1e-7f;

// Control distance as a fraction of the neighbouring segment's chord.
constexpr float kControlFraction = 1.0f / 3.0f;

bool IsFinite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

Vector3 DirectionOrZero(const Vector3& v) {
  const float len = glm::length(v);
  return len > kTinyLength ? v / len : Vector3(0.0f);
}

}  // namespace

std::optional<BezierPath> BezierPath::Through(std::span<const Vector3> points) {
  if (points.size() < 2) return std::nullopt;
  if (!std::all_of(points.begin(), points.end(), IsFinite)) return std::nullopt;

  BezierPath path;
  path._anchors.assign(points.begin(), points.end());
  const size_t n = points.size();
  path._points.resize(3 * (n - 1) + 1);
  for (size_t i = 0; i < n; ++i) path._points[3 * i] = points[i];

  // End controls lie on the first and last chords.
  path._points[1] = points[0] + (points[1] - points[0]) * kControlFraction;
  path._points[3 * (n - 1) - 1] = points[n - 1] + (points[n - 2] - points[n - 1]) * kControlFraction;

  for (size_t i = 1; i + 1 < n; ++i) {
    const Vector3& prev = points[i - 1];
    const Vector3& anchor = points[i];
    const Vector3& next = points[i + 1];
    Vector3 dir = DirectionOrZero(next - prev);
    // A path that comes back to where it was (next == prev) has no such direction: keep
    // going the way it arrived, or leave the way it goes on.
    if (dir == Vector3(0.0f)) dir = DirectionOrZero(anchor - prev);
    if (dir == Vector3(0.0f)) dir = DirectionOrZero(next - anchor);
    path._points[3 * i - 1] = anchor - dir * (glm::length(anchor - prev) * kControlFraction);
    path._points[3 * i + 1] = anchor + dir * (glm::length(next - anchor) * kControlFraction);
  }
  return path;
}

Vector3 BezierPath::Point(size_t i) const {
  assert(i < _points.size() && "path point index out of range");
  return _points[i];
}

Vector3 BezierPath::Evaluate(size_t segment, float t) const {
  assert(segment < NumSegments() && "path segment index out of range");
  t = std::clamp(t, 0.0f, 1.0f);
  const Vector3* p = &_points[3 * segment];
  const float u = 1.0f - t;
  return (u * u * u) * p[0] + (3.0f * u * u * t) * p[1] + (3.0f * u * t * t) * p[2] +
         (t * t * t) * p[3];
}

Vector3 BezierPath::EvaluateDerivative(size_t segment, float t) const {
  assert(segment < NumSegments() && "path segment index out of range");
  t = std::clamp(t, 0.0f, 1.0f);
  const Vector3* p = &_points[3 * segment];
  const float u = 1.0f - t;
  return (3.0f * u * u) * (p[1] - p[0]) + (6.0f * u * t) * (p[2] - p[1]) +
         (3.0f * t * t) * (p[3] - p[2]);
}

}  // namespace engine
