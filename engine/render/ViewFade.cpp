#include "engine/render/ViewFade.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::view_fade {

Box Box::None() {
  constexpr float kFar = std::numeric_limits<float>::max();
  return {Vector3(kFar), Vector3(-kFar)};
}

void Box::Grow(const Box& other) {
  min = glm::min(min, other.min);
  max = glm::max(max, other.max);
}

namespace {

// Half the unit box each primitive fits in (see Primitive.h).
Vector3 HalfExtent(Primitive mesh) {
  switch (mesh) {
    case Primitive::Capsule:
    case Primitive::Cylinder: return {0.5f, 1.0f, 0.5f};
    case Primitive::Plane: return {0.5f, 0.0f, 0.5f};
    default: return Vector3(0.5f);
  }
}

// Whether the segment from `a` to `b`, for t in [0, tEnd], meets the box (slabs).
bool SegmentMeets(const Vector3& a, const Vector3& b, float tEnd, const Box& box) {
  float t0 = 0.0f;
  float t1 = tEnd;
  for (int axis = 0; axis < 3; ++axis) {
    const float d = b[axis] - a[axis];
    if (std::abs(d) < 1e-7f) {
      if (a[axis] < box.min[axis] || a[axis] > box.max[axis]) return false;
      continue;
    }
    float near = (box.min[axis] - a[axis]) / d;
    float far = (box.max[axis] - a[axis]) / d;
    if (near > far) std::swap(near, far);
    t0 = std::max(t0, near);
    t1 = std::min(t1, far);
    if (t0 > t1) return false;
  }
  return true;
}

}  // namespace

Box InstanceBox(Primitive mesh, const glm::vec4 rows[3]) {
  const Vector3 half = HalfExtent(mesh);
  Box box;
  for (int r = 0; r < 3; ++r) {
    const float reach = std::abs(rows[r].x) * half.x + std::abs(rows[r].y) * half.y + std::abs(rows[r].z) * half.z;
    box.min[r] = rows[r].w - reach;
    box.max[r] = rows[r].w + reach;
  }
  return box;
}

bool StandsBetween(const Box& object, const Vector3& eye, const Box& focus, float radius, float margin) {
  if (object.Empty() || focus.Empty()) return false;
  // What the focus stands on (the ground, what lies flat on it) is never in the way.
  if (object.max.y <= focus.min.y + kGround) return false;
  const Box thick{object.min - Vector3(radius), object.max + Vector3(radius)};
  // Nothing between the eye and the focus can lie outside the box around both.
  Box reach = focus;
  reach.Grow({eye, eye});
  if (thick.max.x < reach.min.x || thick.min.x > reach.max.x || thick.max.y < reach.min.y ||
      thick.min.y > reach.max.y || thick.max.z < reach.min.z || thick.min.z > reach.max.z) {
    return false;
  }
  const Vector3 centre = focus.Centre();
  const Vector3 half = (focus.max - focus.min) * 0.5f * 0.75f;
  for (int corner = -1; corner < 8; ++corner) {
    Vector3 target = centre;
    if (corner >= 0) {
      target += Vector3(corner & 1 ? half.x : -half.x, corner & 2 ? half.y : -half.y, corner & 4 ? half.z : -half.z);
    }
    const float length = glm::length(target - eye);
    if (length <= margin) continue;
    if (SegmentMeets(eye, target, 1.0f - margin / length, thick)) return true;
  }
  return false;
}

float PackFlags(float flags, float fade) {
  const float level = std::round(std::clamp(fade, 0.0f, 1.0f) * static_cast<float>(kFadeLevels));
  return flags + 4.0f * level;
}

}  // namespace engine::view_fade
