#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/path/BezierPath.h"
#include "engine/path/EndOfPathInstruction.h"

namespace engine {

// A Bezier path sampled into a polyline of vertices, each with its distance along the
// path, its unit tangent (direction of travel) and its unit normal. Reading at a distance
// interpolates linearly between the two vertices around it.
//
// Sampling: a vertex at every anchor, and between anchors one every `spacing` units of
// curve length, or sooner where the chord from the last vertex leaves that vertex's
// tangent by more than `maxAngleError` degrees (so tight bends get more vertices).
// Distances are measured along the polyline, so Length() is the polyline's length.
//
// Normals: a rotation-minimising frame carried along the path from the first vertex,
// whose normal is the world up (+y) made perpendicular to the first tangent (a path that
// starts straight up or down starts with −z or +z: the up of an object pitched onto it).
// A path in the horizontal plane therefore has normal +y everywhere at angle 0. Then
// every normal turns by the path's globalNormalsAngle about its tangent, with the sign of
// a positive roll: at 90 a horizontal path's normals point to the left of the direction
// of travel (heading +z, the normal is −x), and the rotation at a distance lies on its
// left side; at −90 they point to the right.
class VertexPath {
 public:
  // The most vertices one path is sampled into (about 40 bytes each): a path whose
  // anchors lie that many spacings apart is refused rather than sampled.
  static constexpr size_t kMaxVertices = size_t{1} << 19;

  // `spacing` in world units and `maxAngleError` in degrees, both above zero. Nothing when
  // the path would take more than kMaxVertices vertices (its anchors too far apart, or
  // too far out for single precision to step along).
  static std::optional<VertexPath> Sample(const BezierPath& path, float spacing = 0.1f,
                                          float maxAngleError = 0.3f);

  float Length() const { return _length; }

  // Readings at `distance` units from the start, taken through `end` when the distance
  // lies outside [0, Length()]. A NaN distance reads as 0.
  Vector3 GetPointAtDistance(float distance, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
  // Unit direction of travel. With Reverse the path still faces its own way when read
  // backwards (only the distance runs back).
  Vector3 GetDirectionAtDistance(float distance, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
  Vector3 GetNormalAtDistance(float distance, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
  // Faces along the path (forward = direction) with the path's normal as up.
  Quaternion GetRotationAtDistance(float distance, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;

  // The distance along the path of the point of the polyline closest to `point`; ties go
  // to the earliest. O(vertices), allocates nothing.
  float GetClosestDistanceAlongPath(const Vector3& point) const;

  size_t NumVertices() const { return _vertices.size(); }
  Vector3 Vertex(size_t i) const;
  Vector3 Tangent(size_t i) const;
  Vector3 Normal(size_t i) const;
  // Distance along the path of vertex `i` (0 for the first, Length() for the last).
  float DistanceAt(size_t i) const;

 private:
  // Vertex `index` and the fraction of the way to vertex index + 1.
  struct Place {
    size_t index;
    float fraction;
  };
  VertexPath() = default;
  Place PlaceAt(float distance, EndOfPathInstruction end) const;
  // False when the budget ran out.
  bool SampleCurve(const BezierPath& path, float spacing, float maxAngleError);
  void ComputeNormals(float globalNormalsAngle);

  std::vector<Vector3> _vertices;
  std::vector<Vector3> _tangents;
  std::vector<Vector3> _normals;
  std::vector<float> _distances;  // cumulative, from 0 at the first vertex
  float _length = 0.0f;
};

}  // namespace engine
