/*
 * Steps the rig round its target at a fixed rate each frame until the two yaws nearly match.
 */
#include "game/presentation/CameraRotateSmooth.h"

#include <cmath>

#include "engine/scene/FieldVisitor.h"
#include "engine/scene/Scene.h"

void CameraRotateSmooth::Fields(engine::FieldVisitor& v) {
  v("target", target, engine::Required{});
  v("smooth", smooth);
}

void CameraRotateSmooth::Update() {
  const engine::Transform* orbited = target.Get();
  if (!orbited) return;
  const float a = engine::math::Yaw(transform().Rotation());
  const float b = engine::math::Yaw(orbited->Rotation());
  if (std::abs(a - b) < kRestWindow) return;
  // At the default 4, a 0.02 s frame turns 0.08°, inside the window's full 0.1°.
  transform().RotateAround(orbited->Position(), engine::math::kUp, -smooth * scene().time().deltaTime);
}
