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
constexpr float kNearest = 0.05f;  // points nearer the eye than this (or behind it) are left out

// Where a world point falls before the camera once the runner is set down in the outermost
// lane and turned: its distance right, up and ahead of the eye, one affine map for each turn.
struct LaneView {
  glm::mat3 linear{1.0f};
  engine::Vector3 offset{0.0f};
};

// Widens `tanHalf` (of half the vertical field of view) so that each corner of `box`, seen
// through `view`, lies inside a frame `wide` by `high` at each unit of depth. A box's corners
// are its least corner and its edges along each axis, all taken through the same map.
void Reach(const LaneView& view, const engine::view_fade::Box& box, float wide, float high, float& tanHalf) {
  const engine::Vector3 size = box.max - box.min;
  const engine::Vector3 least = view.linear * box.min + view.offset;
  const engine::Vector3 edge[3] = {view.linear[0] * size.x, view.linear[1] * size.y, view.linear[2] * size.z};
  for (int corner = 0; corner < 8; ++corner) {
    engine::Vector3 c = least;
    if (corner & 1) c += edge[0];
    if (corner & 2) c += edge[1];
    if (corner & 4) c += edge[2];
    if (c.z <= kNearest) continue;  // at or behind the eye: no field of view frames it
    const float across = std::abs(c.x) / wide, along = std::abs(c.y) / high;
    if (across > tanHalf * c.z) tanHalf = across / c.z;
    if (along > tanHalf * c.z) tanHalf = along / c.z;
  }
}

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
    // What is under the runner changes only with a catch, a loss or a throw: gathered again
    // when anything in the scene was made, moved to another parent, shown or hidden.
    if (_meshesFor != body || _meshesAt != scene().StructureCount()) {
      _meshes.clear();
      body->gameObject().GetComponentsInChildren(_meshes, /*includeInactive*/ false);
      _meshesFor = body;
      _meshesAt = scene().StructureCount();
    }
    // Every corner, in the runner's own frame, then set down in the outermost lane straight
    // on and turned either way, and seen from the eye.
    const engine::Vector3 lane(outer, at.y, at.z);
    const glm::mat3 toRunner = glm::mat3_cast(glm::inverse(body->Rotation()));
    const glm::mat3 toEye = glm::transpose(glm::mat3(pose.rotation * engine::math::kRight, pose.rotation * engine::math::kUp,
                                                     pose.rotation * engine::math::kForward));
    LaneView views[3];
    const float turns[] = {-kTurn, 0.0f, kTurn};
    for (int t = 0; t < 3; ++t) {
      views[t].linear = toEye * glm::mat3_cast(engine::math::FromEuler({0.0f, turns[t], 0.0f})) * toRunner;
      views[t].offset = toEye * (lane - eye) - views[t].linear * at;
    }
    const engine::Screen& screen = scene().screen();
    const float aspect = static_cast<float>(screen.width) / static_cast<float>(std::max(screen.height, 1));
    const float keep = std::max(1.0f - margin, 0.05f);
    float tanHalf = std::tan(glm::radians(_base) * 0.5f);
    for (const engine::MeshRenderer* mesh : _meshes) {
      const engine::Matrix4 m = mesh->transform().LocalToWorldMatrix();
      glm::vec4 rows[3];
      for (int r = 0; r < 3; ++r) rows[r] = glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]);
      const engine::view_fade::Box box = engine::view_fade::InstanceBox(mesh->Mesh(), rows);
      for (const LaneView& view : views) Reach(view, box, std::max(aspect, 0.01f) * keep, keep, tanHalf);
    }
    _wanted = std::min(glm::degrees(2.0f * std::atan(tanHalf)), 150.0f);
  }
  // Out quickly, so that nothing is cut off for long; back in slowly, so that a pile that
  // sways does not make the view breathe.
  const float rate = _wanted > camera->fieldOfView ? kWiden * smooth : smooth;
  const float k = std::clamp(rate * scene().time().deltaTime, 0.0f, 1.0f);
  camera->fieldOfView += (_wanted - camera->fieldOfView) * k;
  if (focus) _placedAt = focus->Position();
}
