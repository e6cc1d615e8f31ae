/*
 * Eases a fractional casualty count toward the one the runner carries and rebuilds the camera's
 * follow offset from it each frame. The sum starts from the offset taken at start, so nothing
 * accumulates.
 */
#include "game/presentation/CameraStackZoom.h"

#include <algorithm>

#include "engine/camera/VirtualCamera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/player/PlayerController.h"

void CameraStackZoom::Fields(engine::FieldVisitor& v) {
  v("rise", rise, engine::Range{0.0f, 10.0f});
  v("back", back, engine::Range{0.0f, 10.0f});
  v("most", most, engine::Range{0, 1000});
  v("smooth", smooth, engine::Range{0.0f, 100.0f});
}

engine::VirtualCamera* CameraStackZoom::Camera() { return gameObject().GetComponent<engine::VirtualCamera>(); }

void CameraStackZoom::Start() {
  if (engine::VirtualCamera* camera = Camera()) _baseOffset = camera->followOffset;
}

void CameraStackZoom::Update() {
  engine::VirtualCamera* camera = Camera();
  if (!camera) return;
  const PlayerController* runner = PlayerController::instance(scene());
  const float goal = static_cast<float>(std::clamp(runner ? runner->InjuredCount() : 0, 0, most));
  // Capped at 1 so that a long frame lands on the goal, not past it; at the default 2, 0.1 s
  // closes a fifth of the gap.
  const float k = std::clamp(smooth * scene().time().deltaTime, 0.0f, 1.0f);
  _raised += (goal - _raised) * k;
  camera->followOffset = _baseOffset + engine::Vector3(0.0f, rise, -back) * _raised;
}
