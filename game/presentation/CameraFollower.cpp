/*
 * Moves the rig a fraction of the way to its goal in each physics step, or leaves it still without
 * a target.
 */
#include "game/presentation/CameraFollower.h"

#include <algorithm>

#include "engine/scene/FieldVisitor.h"
#include "engine/scene/Scene.h"

void CameraFollower::Fields(engine::FieldVisitor& v) {
  v("target", target, engine::Required{});
  v("smooth", smooth, engine::Range{0.0f, 1000.0f});
}

void CameraFollower::FixedUpdate() {
  const engine::Transform* followed = target.Get();
  if (!followed) return;
  const engine::Vector3 p = transform().Position();
  const engine::Vector3 q = followed->Position();
  const float k = std::clamp(smooth * scene().time().deltaTime, 0.0f, 1.0f);
  // A target at (2, 1, 10) gives the goal (1, 0, 10).
  const engine::Vector3 goal(0.5f * q.x, 0.0f, q.z);
  transform().SetPosition(p + (goal - p) * k);
}
