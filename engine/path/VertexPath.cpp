#include "engine/path/VertexPath.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Below this a vector counts as none (units).
constexpr float kTinyLength = 1e-7f;

// The curve is walked in steps of about spacing / kStepsPerSpacing, so that vertices land
// within an eighth of a step of their spacing, and at least this many steps per segment.
constexpr float kStepsPerSpacing = 8.0f;
constexpr double kMinStepsPerSegment = 8.0;
// Keeps a huge segment from walking forever; it then gets longer steps.
constexpr double kMaxStepsPerSegment = 1 << 24;

// A sampled vertex closer than this fraction of the spacing to the anchor that follows it
// is replaced by the anchor, so no two vertices almost coincide.
constexpr float kMergeFraction = 1e-3f;

// The normal to start from for a tangent: up, made perpendicular to it. A tangent within
// about a degree of vertical takes the up of an object pitched onto it instead (heading
// straight up, its up is −z).
Vector3 StartNormal(const Vector3& tangent) {
  Vector3 reference = math::kUp;
  if (std::abs(tangent.y) > 0.9998f) reference = (tangent.y > 0.0f ? -1.0f : 1.0f) * math::kForward;
  return glm::normalize(reference - glm::dot(reference, tangent) * tangent);
}

Vector3 NormalizedOr(const Vector3& v, const Vector3& fallback) {
  const float len = glm::length(v);
  return len > kTinyLength ? v / len : fallback;
}

}  // namespace

std::optional<VertexPath> VertexPath::Sample(const BezierPath& path, float spacing,
                                             float maxAngleError) {
  assert(spacing > 0.0f && std::isfinite(spacing) && "vertex spacing must be a positive length");
  assert(maxAngleError > 0.0f && std::isfinite(maxAngleError) &&
         "the maximum angle error must be a positive angle in degrees");
  // A vertex at least every spacing along the chords, which are no longer than the curve:
  // past the budget already, without walking a step.
  double chords = 0.0;
  for (size_t s = 0; s < path.NumSegments(); ++s) {
    chords += glm::length(glm::dvec3(path.Point(3 * s + 3)) - glm::dvec3(path.Point(3 * s)));
  }
  if (!(chords / spacing < static_cast<double>(kMaxVertices))) return std::nullopt;
  VertexPath vertexPath;
  if (!vertexPath.SampleCurve(path, spacing, maxAngleError)) return std::nullopt;
  vertexPath.ComputeNormals(path.globalNormalsAngle);
  return vertexPath;
}

bool VertexPath::SampleCurve(const BezierPath& path, float spacing, float maxAngleError) {
  const float cosMaxError = std::cos(glm::radians(maxAngleError));
  // Tangents are taken from the curve's derivative; a zero derivative (a segment of zero
  // length) leaves a hole that is filled once every vertex is known.
  std::vector<bool> known;
  bool lastIsAnchor = false;

  // Also what ends the walk where single precision cannot step on (a step smaller than
  // the coordinates' own resolution leaves the distance walked unchanged).
  bool full = false;
  auto emit = [&](const Vector3& position, const Vector3& derivative, bool anchor) {
    if (_vertices.size() >= kMaxVertices) {
      full = true;
      return;
    }
    const float len = glm::length(derivative);
    _vertices.push_back(position);
    _tangents.push_back(len > kTinyLength ? derivative / len : Vector3(0.0f));
    known.push_back(len > kTinyLength);
    lastIsAnchor = anchor;
  };
  auto replaceLast = [&](const Vector3& position, const Vector3& derivative) {
    _vertices.pop_back();
    _tangents.pop_back();
    known.pop_back();
    emit(position, derivative, true);
  };

  emit(path.Point(0), path.EvaluateDerivative(0, 0.0f), true);
  float sinceLast = 0.0f;  // curve length walked since the last vertex

  for (size_t s = 0; s < path.NumSegments() && !full; ++s) {
    const Vector3 p0 = path.Point(3 * s);
    const Vector3 p1 = path.Point(3 * s + 1);
    const Vector3 p2 = path.Point(3 * s + 2);
    const Vector3 p3 = path.Point(3 * s + 3);
    // Between the chord and the control polygon, both bounds of the curve's length.
    const float estimate =
        0.5f * (glm::length(p3 - p0) + glm::length(p1 - p0) + glm::length(p2 - p1) + glm::length(p3 - p2));
    const double wanted = std::ceil(static_cast<double>(estimate) / spacing * kStepsPerSpacing);
    const auto steps = static_cast<size_t>(std::clamp(wanted, kMinStepsPerSegment, kMaxStepsPerSegment));

    Vector3 prev = p0;
    float tPrev = 0.0f;
    for (size_t k = 1; k <= steps && !full; ++k) {
      const float t = static_cast<float>(static_cast<double>(k) / static_cast<double>(steps));
      const Vector3 point = path.Evaluate(s, t);
      const float stepLength = glm::length(point - prev);
      if (stepLength > 0.0f) {
        // Bend: the chord to this point leaves the last vertex's tangent by too much, so
        // the previous point (still within the error) becomes a vertex.
        const Vector3 lastTangent = _tangents.back();
        if (sinceLast > 0.0f && known.back()) {
          const Vector3 chord = point - _vertices.back();
          const float chordLength = glm::length(chord);
          if (chordLength > kTinyLength && glm::dot(chord, lastTangent) < cosMaxError * chordLength) {
            emit(prev, path.EvaluateDerivative(s, tPrev), false);
            sinceLast = 0.0f;
          }
        }
        sinceLast += stepLength;
        while (sinceLast >= spacing && !full) {
          const float over = sinceLast - spacing;
          const float fraction = (stepLength - over) / stepLength;
          const float tVertex = tPrev + (t - tPrev) * fraction;
          emit(path.Evaluate(s, tVertex), path.EvaluateDerivative(s, tVertex), false);
          sinceLast = over;
        }
      }
      prev = point;
      tPrev = t;
    }

    const Vector3 anchor = path.Point(3 * s + 3);
    const Vector3 derivative = path.EvaluateDerivative(s, 1.0f);
    const bool merge = lastIsAnchor ? _vertices.back() == anchor : sinceLast <= spacing * kMergeFraction;
    if (merge) replaceLast(anchor, derivative);
    else emit(anchor, derivative, true);
    sinceLast = 0.0f;
  }
  if (full) return false;

  // Fill the tangents a zero derivative left open: from the chord that arrives at the
  // vertex, else from the vertex before; leading holes from the first known tangent.
  const size_t n = _vertices.size();
  for (size_t i = 1; i < n; ++i) {
    if (known[i] || !known[i - 1]) continue;
    _tangents[i] = NormalizedOr(_vertices[i] - _vertices[i - 1], _tangents[i - 1]);
    known[i] = true;
  }
  const auto firstKnown = std::find(known.begin(), known.end(), true);
  const Vector3 lead = firstKnown == known.end() ? math::kForward : _tangents[static_cast<size_t>(firstKnown - known.begin())];
  for (size_t i = 0; i < n && !known[i]; ++i) _tangents[i] = lead;

  _distances.resize(n);
  double total = 0.0;
  _distances[0] = 0.0f;
  for (size_t i = 1; i < n; ++i) {
    total += static_cast<double>(glm::length(_vertices[i] - _vertices[i - 1]));
    _distances[i] = static_cast<float>(total);
  }
  _length = _distances.back();
  return true;
}

void VertexPath::ComputeNormals(float globalNormalsAngle) {
  // Rotation-minimising frame by double reflection (Wang, Jüttler, Zheng and Liu, 2008):
  // reflect the frame in the plane between two vertices, then in the plane that takes the
  // reflected tangent onto the next tangent. It keeps a planar path's normal fixed.
  const size_t n = _vertices.size();
  _normals.resize(n);
  _normals[0] = StartNormal(_tangents[0]);
  for (size_t i = 0; i + 1 < n; ++i) {
    Vector3 r = _normals[i];
    const Vector3 v1 = _vertices[i + 1] - _vertices[i];
    const float c1 = glm::dot(v1, v1);
    if (c1 > kTinyLength * kTinyLength) {
      const Vector3 rL = r - (2.0f / c1) * glm::dot(v1, r) * v1;
      const Vector3 tL = _tangents[i] - (2.0f / c1) * glm::dot(v1, _tangents[i]) * v1;
      const Vector3 v2 = _tangents[i + 1] - tL;
      const float c2 = glm::dot(v2, v2);
      r = c2 > kTinyLength * kTinyLength ? rL - (2.0f / c2) * glm::dot(v2, rL) * v2 : rL;
    }
    // Keep it exactly perpendicular against rounding; a tangent that turned onto the old
    // normal (a kink) starts again from up.
    const Vector3& t = _tangents[i + 1];
    const Vector3 perpendicular = r - glm::dot(r, t) * t;
    _normals[i + 1] = glm::length(perpendicular) > 1e-4f ? glm::normalize(perpendicular) : StartNormal(t);
  }
  if (globalNormalsAngle != 0.0f) {
    for (size_t i = 0; i < n; ++i) {
      _normals[i] = glm::normalize(math::AngleAxis(globalNormalsAngle, _tangents[i]) * _normals[i]);
    }
  }
}

VertexPath::Place VertexPath::PlaceAt(float distance, EndOfPathInstruction end) const {
  const size_t n = _vertices.size();
  if (n < 2 || !(_length > 0.0f)) return {0, 0.0f};
  float d = distance;
  switch (end) {
    case EndOfPathInstruction::Loop:
      d = std::fmod(d, _length);
      if (d < 0.0f) d += _length;
      break;
    case EndOfPathInstruction::Reverse:
      d = std::fmod(d, 2.0f * _length);
      if (d < 0.0f) d += 2.0f * _length;
      if (d > _length) d = 2.0f * _length - d;
      break;
    case EndOfPathInstruction::Stop:
      break;
  }
  // NaN (also fmod of an infinite distance) reads as the start; the clamp is Stop's, and
  // catches rounding at the ends for the others.
  if (!(d >= 0.0f)) d = 0.0f;
  d = std::min(d, _length);

  const auto after = std::upper_bound(_distances.begin(), _distances.end(), d);
  size_t i = after == _distances.begin() ? 0 : static_cast<size_t>(after - _distances.begin()) - 1;
  i = std::min(i, n - 2);
  const float gap = _distances[i + 1] - _distances[i];
  const float fraction = gap > 0.0f ? std::clamp((d - _distances[i]) / gap, 0.0f, 1.0f) : 0.0f;
  return {i, fraction};
}

Vector3 VertexPath::GetPointAtDistance(float distance, EndOfPathInstruction end) const {
  const Place p = PlaceAt(distance, end);
  if (_vertices.size() < 2) return _vertices[0];
  return glm::mix(_vertices[p.index], _vertices[p.index + 1], p.fraction);
}

Vector3 VertexPath::GetDirectionAtDistance(float distance, EndOfPathInstruction end) const {
  const Place p = PlaceAt(distance, end);
  if (_tangents.size() < 2) return _tangents[0];
  const Vector3& nearer = p.fraction < 0.5f ? _tangents[p.index] : _tangents[p.index + 1];
  return NormalizedOr(glm::mix(_tangents[p.index], _tangents[p.index + 1], p.fraction), nearer);
}

Vector3 VertexPath::GetNormalAtDistance(float distance, EndOfPathInstruction end) const {
  const Place p = PlaceAt(distance, end);
  if (_normals.size() < 2) return _normals[0];
  const Vector3& nearer = p.fraction < 0.5f ? _normals[p.index] : _normals[p.index + 1];
  return NormalizedOr(glm::mix(_normals[p.index], _normals[p.index + 1], p.fraction), nearer);
}

Quaternion VertexPath::GetRotationAtDistance(float distance, EndOfPathInstruction end) const {
  return math::LookRotation(GetDirectionAtDistance(distance, end), GetNormalAtDistance(distance, end));
}

float VertexPath::GetClosestDistanceAlongPath(const Vector3& point) const {
  const size_t n = _vertices.size();
  float best = std::numeric_limits<float>::infinity();
  float bestDistance = 0.0f;
  for (size_t i = 0; i + 1 < n; ++i) {
    const Vector3 a = _vertices[i];
    const Vector3 ab = _vertices[i + 1] - a;
    const float lengthSquared = glm::dot(ab, ab);
    const float t = lengthSquared > 0.0f ? std::clamp(glm::dot(point - a, ab) / lengthSquared, 0.0f, 1.0f) : 0.0f;
    const Vector3 offset = point - (a + ab * t);
    const float squared = glm::dot(offset, offset);
    if (squared < best) {
      best = squared;
      bestDistance = _distances[i] + t * (_distances[i + 1] - _distances[i]);
    }
  }
  return bestDistance;
}

Vector3 VertexPath::Vertex(size_t i) const {
  assert(i < _vertices.size() && "vertex index out of range");
  return _vertices[i];
}

Vector3 VertexPath::Tangent(size_t i) const {
  assert(i < _tangents.size() && "vertex index out of range");
  return _tangents[i];
}

Vector3 VertexPath::Normal(size_t i) const {
  assert(i < _normals.size() && "vertex index out of range");
  return _normals[i];
}

float VertexPath::DistanceAt(size_t i) const {
  assert(i < _distances.size() && "vertex index out of range");
  return _distances[i];
}

}  // namespace engine
