#pragma once

#include <glm/vec4.hpp>

#include "engine/core/Math.h"
#include "engine/render/Primitive.h"

namespace engine {

// The renderer's choice of what to fade so that the camera keeps sight of what matters (a
// ClearView's object): plain geometry, without GL, so that it can be tested on its own.
namespace view_fade {

// An axis-aligned box in world space.
struct Box {
  Vector3 min{0.0f};
  Vector3 max{0.0f};

  Vector3 Centre() const { return (min + max) * 0.5f; }
  bool Empty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
  void Grow(const Box& other);
  static Box None();  // empty: growing it by a box gives that box
};

// The world box around a primitive drawn by an instance's matrix (its top three rows).
Box InstanceBox(Primitive mesh, const glm::vec4 rows[3]);

// Whether `object` stands between the eye and `focus`: the box, thickened by `radius` on
// every side, crosses one of the sight lines from the eye to the focus (to its centre and to
// its corners drawn a quarter of the way in), short of the last `margin` metres of each line.
// What reaches no higher than kGround over the focus's bottom (the ground it stands on, what
// lies flat there) is never in the way; an object that contains the eye always is.
inline constexpr float kGround = 0.1f;
bool StandsBetween(const Box& object, const Vector3& eye, const Box& focus, float radius, float margin);

// A fade share (0 drawn whole, 1 not drawn) packed with the instance flags into the
// instance colour's alpha the shaders read: flags + 4 × level, level 0 to kFadeLevels.
inline constexpr int kFadeLevels = 15;
float PackFlags(float flags, float fade);

}  // namespace view_fade
}  // namespace engine
