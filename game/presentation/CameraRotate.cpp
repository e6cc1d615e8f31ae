/*
 * Turns a rig around its target in small per-frame steps shared by the timed and the open-ended
 * orbit, and can restore the pose cached at start.
 */
#include "game/presentation/CameraRotate.h"

#include "engine/scene/FieldVisitor.h"
#include "engine/scene/Scene.h"
#include "game/common/Common.h"

void CameraRotate::Fields(engine::FieldVisitor& v) {
  v("target", target, engine::Required{});
  v("speed", speed);
}

void CameraRotate::Cache() {
  pos = transform().LocalPosition();
  qua = transform().Rotation();
}

void CameraRotate::Rotate() {
  const engine::Transform* orbited = target.Get();
  if (!orbited) return;
  transform().RotateAround(orbited->Position(), engine::math::kUp, speed * scene().time().deltaTime);
}

void CameraRotate::Follow(float time) {
  Helper::Common::Invoke(*this, time, [this] { Rotate(); }, [] {});
}

engine::Routine CameraRotate::Run() {
  for (;;) {
    Rotate();
    co_await engine::NextFrame{};
  }
}

void CameraRotate::Revert() {
  // Stopped before the pose is restored, so that the routine's next step cannot turn the rig away
  // again.
  StopRoutine("Run");
  transform().SetLocalPosition(pos);
  transform().SetRotation(qua);
}
