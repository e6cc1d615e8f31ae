/*
 * Keeps the enabled cameras in lists and drives the main one from the active virtual camera. Each
 * LateFrame updates all virtual cameras, picks one, starts a blend or cut if the choice or its
 * target changed, then writes the pose and lens. The lists hold plain pointers, so cameras must
 * remove themselves before they go away.
 */
#include "engine/camera/CameraSystem.h"

#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/render/PoseInterpolator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

template <class T>
void Erase(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

float SmoothStep(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  // Slope is zero at both ends; 0.25 gives 0.15625.
  return t * t * (3.0f - 2.0f * t);
}

}  // namespace

CameraSystem& CameraSystem::Of(Scene& scene) {
  if (auto* existing = scene.GetSystem<CameraSystem>()) return *existing;
  return scene.AddSystem<CameraSystem>(scene);
}

void CameraSystem::Add(Camera& camera) {
  // Prevents duplicates and moves a camera that is added again to the back, where it counts as the
  // last enabled.
  Erase(_cameras, &camera);
  _cameras.push_back(&camera);
}

void CameraSystem::Remove(Camera& camera) { Erase(_cameras, &camera); }

void CameraSystem::Add(VirtualCamera& camera) {
  Erase(_virtuals, &camera);
  _virtuals.push_back(&camera);
}

void CameraSystem::Remove(VirtualCamera& camera) {
  Erase(_virtuals, &camera);
  // Keeps Active() from returning a camera that is no longer registered.
  if (_active == &camera) _active = nullptr;
}

VirtualCamera* CameraSystem::PickActive() const {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* v : _virtuals) {
    // The >= lets the later camera win a tie: among priorities 10, 20, 20 the third is picked.
    if (!best || v->priority >= best->priority) best = v;
  }
  return best;
}

void CameraSystem::LateFrame(float dt) {
  PoseInterpolator* poses = _scene.GetSystem<PoseInterpolator>();
  // Must come first, because State() below has to hold this frame's pose.
  for (VirtualCamera* v : _virtuals) v->UpdateState(dt, poses);

  Camera* camera = Main();
  VirtualCamera* next = PickActive();
  if (!camera || !next) {
    _active = next;
    _blending = false;
    if (camera) camera->_liveFieldOfView = camera->fieldOfView;
    return;
  }
  Transform& t = camera->transform();
  const CameraState current{t.Position(), t.Rotation(), camera->_liveFieldOfView};
  if (next != _active || next->TargetVersion() != _activeVersion) {
    // A cut when the camera had no virtual camera to follow yet or blends take no time.
    const bool cut = (!_active && !_blending) || camera->blendTime <= 0.0f;
    _blending = !cut;
    _blendElapsed = 0.0f;
    // Starting from the current pose means that a switch in the middle of a blend carries on
    // without a jump.
    _blendFrom = current;
    _active = next;
    _activeVersion = next->TargetVersion();
  }
  CameraState pose = next->State();
  if (_blending) {
    _blendElapsed += dt;
    const float progress = _blendElapsed / camera->blendTime;
    if (progress >= 1.0f) _blending = false;
    else pose = CameraState::Blend(_blendFrom, pose, SmoothStep(progress));
  }
  t.SetPositionAndRotation(pose.position, pose.rotation);
  camera->_liveFieldOfView = pose.fieldOfView;
}

void CameraSystem::OnSceneCleared() {
  _active = nullptr;
  _blending = false;
}

}  // namespace engine
