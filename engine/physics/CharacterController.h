#pragma once

#include "engine/physics/Collider.h"
#include "engine/physics/CollisionFlags.h"

namespace engine {

// An upright capsule moved by code: Move sweeps it through the world, stops it short of what
// it meets (by the skin width), slides it along walls and slopes, and climbs it onto steps
// no higher than the step offset. It pushes nothing and gravity does not act on it; rigid
// bodies bounce off it as off a kinematic body.
//
// It is a collider for contacts: it enters triggers (both sides hear it) and dynamic bodies
// touching it raise collisions. A disabled controller (or one on an inactive object) does
// not move, is met by nothing and raises nothing. It never belongs to a rigid body.
// The capsule stays upright whatever the object's rotation; the centre turns with it.
namespace detail {
class WorldQueries;
}

class CharacterController final : public Collider {
  ENGINE_COMPONENT(CharacterController)

 public:
  // Moves the object by `motion` (world units) as far as the world lets it; returns where
  // the capsule touched. Moves shorter than MinMoveDistance, and moves of a disabled
  // controller, do nothing and return None.
  CollisionFlags Move(const Vector3& motion);

  // Where the last move touched; Below means it stands on something.
  CollisionFlags Flags() const { return _flags; }
  bool IsGrounded() const { return Has(_flags, CollisionFlags::Below); }
  // What the last move achieved, over the frame's delta (units per second).
  const Vector3& Velocity() const { return _velocity; }

  float Height() const { return _height; }  // end to end, caps included
  void SetHeight(float height);
  float Radius() const { return _radius; }
  void SetRadius(float radius);
  float StepOffset() const { return _stepOffset; }  // the highest step it climbs, units
  void SetStepOffset(float stepOffset);
  float SkinWidth() const { return _skinWidth; }  // gap kept from what it meets, units
  void SetSkinWidth(float skinWidth);
  float SlopeLimit() const { return _slopeLimit; }  // steepest ground it stands on, degrees
  void SetSlopeLimit(float degrees);
  float MinMoveDistance() const { return _minMoveDistance; }
  void SetMinMoveDistance(float distance);

  ColliderShape Shape() const override;
  // "center", "height", "radius", "stepOffset", "skinWidth", "slopeLimit", "minMoveDistance".
  void Fields(FieldVisitor& visitor) override;

 protected:
  void Awake() override;

 private:
  friend struct detail::WorldState;
  friend class detail::WorldQueries;

  float _height = 2.0f;
  float _radius = 0.5f;
  float _stepOffset = 0.3f;
  float _skinWidth = 0.08f;
  float _slopeLimit = 45.0f;
  float _minMoveDistance = 0.001f;
  CollisionFlags _flags = CollisionFlags::None;
  Vector3 _velocity{0.0f};
};

}  // namespace engine
