#pragma once

// Private to engine/physics's sources: it includes Bullet. Never include it from a header.

#include <btBulletCollisionCommon.h>

#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/CollisionFlags.h"

namespace engine::detail {

struct WorldState;

// One character move: swept capsule casts through Bullet's world with slide and step.
//
// Every cast reaches a skin width further than the motion, so the capsule always ends at
// least a skin width clear of what it meets. The horizontal part of the motion goes
// first: a cast along it; on a hit the capsule stops the skin width short, and what is
// left slides along the surface (along a wall's
// horizontal line, or up a walkable slope) for up to four casts. A wall met no higher than
// the step offset above the feet is tried as a step: up by the offset, across, and down
// onto the top; the step is taken when the raised cast gets further and it lands on ground
// it can stand on (an edge counts when the ground under the centre is walkable). The vertical part goes
// last, as one cast up or down. A move that meets nothing costs one cast.
//
// The same casts note every trigger the capsule passes on its way, however thin, so that
// a fast or repeated move between two steps still enters it.
class CharacterMotion {
 public:
  struct Params {
    float radius = 0.5f;
    float halfHeight = 1.0f;  // centre to the bottom of the capsule
    float stepOffset = 0.3f;
    float skinWidth = 0.08f;
    float slopeCos = 0.707f;  // cosine of the steepest walkable slope
    int layer = 0;
  };

  // A trigger the capsule touched on its way.
  struct TriggerPass {
    const btCollisionObject* object = nullptr;
    Vector3 point{0.0f};
    Vector3 normal{0.0f};  // from the trigger toward the capsule
  };

  CharacterMotion(const WorldState& state, const btCollisionObject& self, const btConvexShape& shape,
                  const Params& params)
      : _state(state), _self(self), _shape(shape), _params(params) {}

  // The capsule's new centre after moving from `centre` by `motion`; `flags` gains where
  // it touched, and `passed` (when given) the triggers it went through, possibly twice.
  Vector3 Move(const Vector3& centre, const Vector3& motion, CollisionFlags& flags,
               std::vector<TriggerPass>* passed = nullptr) const;

 private:
  struct Hit {
    bool hit = false;     // something lies within the distance and a skin beyond it
    float travel = 0.0f;  // how far the capsule may go and stay a skin clear of it
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
  };
  // A cast along the unit `direction` over `distance` plus the skin width.
  Hit Cast(const Vector3& from, const Vector3& direction, float distance) const;
  Vector3 Horizontal(Vector3 centre, const Vector3& motion, CollisionFlags& flags) const;
  Vector3 Vertical(Vector3 centre, float dy, CollisionFlags& flags) const;
  bool Climb(const Vector3& centre, const Vector3& across, Vector3& result) const;
  // Whether the ground straight below the centre, within the step offset of the feet, is
  // walkable: true for a capsule resting on a step's edge, false on a steep slope.
  bool StandsOver(const Vector3& centre) const;
  bool Walkable(const Vector3& normal) const { return normal.y >= _params.slopeCos; }
  float Feet(const Vector3& centre) const { return centre.y - _params.halfHeight; }

  const WorldState& _state;
  const btCollisionObject& _self;
  const btConvexShape& _shape;
  Params _params;
  mutable std::vector<TriggerPass>* _passed = nullptr;  // for the length of one Move
};

}  // namespace engine::detail
