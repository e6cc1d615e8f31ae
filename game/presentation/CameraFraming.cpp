#include "game/presentation/CameraFraming.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/VirtualCamera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ViewFade.h"
#include "engine/scene/Scene.h"
#include "game/player/PlayerController.h"

namespace {

// How far the runner is taken to turn in the outermost lane: it turns toward where it
// steers, as far as kMaxHeading, but by the edge it has mostly straightened out.
constexpr float kTurn = 0.25f * PlayerController::kMaxHeading;

}  // namespace

void CameraFraming::Fields(engine::FieldVisitor& v) {
  v("runner", runner, engine::Required{});
  v("focus", focus, engine::Required{});
  v("margin", margin, engine::Range{0.0f, 0.5f});
  v("smooth", smooth, engine::Range{0.0f, 100.0f});
}

engine::VirtualCamera* CameraFraming::Camera() { return gameObject().GetComponent<engine::VirtualCamera>(); }

void CameraFraming::Start() {
  if (const engine::VirtualCamera* camera = Camera()) _base = _wanted = camera->fieldOfView;
}

float CameraFraming::FieldOfViewFor(const std::vector<engine::Vector3>& points, const engine::Vector3& eye,
                                    const engine::Quaternion& rotation, float aspect, float margin, float base) {
  const engine::Vector3 right = rotation * engine::math::kRight;
  const engine::Vector3 up = rotation * engine::math::kUp;
  const engine::Vector3 forward = rotation * engine::math::kForward;
  const float keep = std::max(1.0f - margin, 0.05f);
  float tanHalf = std::tan(glm::radians(base) * 0.5f);
  for (const engine::Vector3& p : points) {
    const engine::Vector3 d = p - eye;
    const float depth = glm::dot(d, forward);
    if (depth <= 0.05f) continue;  // at or behind the eye: no field of view frames it
    tanHalf = std::max(tanHalf, std::abs(glm::dot(d, right)) / (depth * std::max(aspect, 0.01f) * keep));
    tanHalf = std::max(tanHalf, std::abs(glm::dot(d, up)) / (depth * keep));
  }
  return std::min(glm::degrees(2.0f * std::atan(tanHalf)), 150.0f);
}

void CameraFraming::Update() {
  engine::VirtualCamera* camera = Camera();
  if (!camera) return;
  const engine::Transform* body = runner.Get();
  const PlayerController* player = body ? body->gameObject().GetComponent<PlayerController>() : nullptr;
  _wanted = _base;
  if (player && focus && camera->Follow() == focus.Get() && player->gameObject().ActiveInHierarchy()) {
    // The runner as it is, moved to the outermost lane, with the camera the rig would put
    // there: at half its sideways offset, looking the same way.
    const float outer = player->TrackWidth() * 0.5f - PlayerController::kEdgeMargin;
    const engine::Vector3 at = body->Position();
    // The camera is placed after this, where it was put last frame moved on as the rig has.
    const engine::CameraState& pose = camera->State();
    const engine::Vector3 moved = _placedAt ? focus->Position() - *_placedAt : engine::Vector3(0.0f);
    const engine::Vector3 eye = pose.position + moved + engine::Vector3(outer * 0.5f - pose.position.x - moved.x, 0.0f, 0.0f);
    _meshes.clear();
    body->gameObject().GetComponentsInChildren(_meshes, /*includeInactive*/ false);
    _points.clear();
    // Every corner, in the runner's own frame, then set down in the outermost lane straight
    // on and turned either way.
    const engine::Vector3 lane(outer, at.y, at.z);
    const engine::Quaternion toRunner = glm::inverse(body->Rotation());
    const engine::Quaternion turns[] = {engine::math::FromEuler({0.0f, -kTurn, 0.0f}),
                                        engine::math::FromEuler({0.0f, 0.0f, 0.0f}),
                                        engine::math::FromEuler({0.0f, kTurn, 0.0f})};
    for (const engine::MeshRenderer* mesh : _meshes) {
      const engine::Matrix4 m = mesh->transform().LocalToWorldMatrix();
      glm::vec4 rows[3];
      for (int r = 0; r < 3; ++r) rows[r] = glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]);
      const engine::view_fade::Box box = engine::view_fade::InstanceBox(mesh->Mesh(), rows);
      for (int corner = 0; corner < 8; ++corner) {
        const engine::Vector3 world(corner & 1 ? box.max.x : box.min.x, corner & 2 ? box.max.y : box.min.y,
                                    corner & 4 ? box.max.z : box.min.z);
        const engine::Vector3 local = toRunner * (world - at);
        for (const engine::Quaternion& turn : turns) _points.push_back(lane + turn * local);
      }
    }
    const engine::Screen& screen = scene().screen();
    const float aspect = static_cast<float>(screen.width) / static_cast<float>(std::max(screen.height, 1));
    _wanted = FieldOfViewFor(_points, eye, pose.rotation, aspect, margin, _base);
  }
  // Out quickly, so that nothing is cut off for long; back in slowly, so that a pile that
  // sways does not make the view breathe.
  const float rate = _wanted > camera->fieldOfView ? kWiden * smooth : smooth;
  const float k = std::clamp(rate * scene().time().deltaTime, 0.0f, 1.0f);
  camera->fieldOfView += (_wanted - camera->fieldOfView) * k;
  if (focus) _placedAt = focus->Position();
}
