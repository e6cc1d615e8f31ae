#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// An open cubic Bezier path in 3D through a list of anchor points, one segment between
// each pair of neighbouring anchors. The control points are placed automatically so that
// the path passes smoothly through every anchor:
//   - at an inner anchor the tangent runs along the direction from the previous anchor to
//     the next one, and each control lies a third of its neighbouring segment's chord
//     away from the anchor (so evenly spaced anchors on a line give a path whose
//     parameter is proportional to distance);
//   - at the first and last anchors the control lies on the chord of the first or last
//     segment, a third of the way along it.
// A path is a value: copy it freely. It never changes after it is built.
class BezierPath {
 public:
  // The path through `points` in order. Refuses (nullopt) fewer than two points, or a
  // point with a NaN or infinite coordinate; the caller reports it. Neighbouring points
  // may coincide: their segment has zero length.
  static std::optional<BezierPath> Through(std::span<const Vector3> points);

  // Degrees. Turns every normal of the path about its tangent; see VertexPath for the
  // normal at 0 and the sense of a positive angle.
  float globalNormalsAngle = 0.0f;

  size_t NumSegments() const { return _anchors.size() - 1; }
  // Anchors and control points together: 3 × segments + 1.
  size_t NumPoints() const { return _points.size(); }
  // Point `i` in path order: anchors at multiples of 3, each segment's two controls
  // between its anchors.
  Vector3 Point(size_t i) const;
  std::span<const Vector3> Anchors() const { return _anchors; }

  // The point of `segment` at parameter `t` (clamped to [0, 1]; 0 is the segment's first
  // anchor, 1 its last).
  Vector3 Evaluate(size_t segment, float t) const;
  // d/dt of Evaluate (units per unit of t); zero where the segment has zero length.
  Vector3 EvaluateDerivative(size_t segment, float t) const;

 private:
  BezierPath() = default;

  std::vector<Vector3> _anchors;
  std::vector<Vector3> _points;  // anchor, control, control, anchor, … (3n + 1)
};

}  // namespace engine
