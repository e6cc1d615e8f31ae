#include "game/flow/DirectorFollower.h"

#include <cmath>

#include "engine/scene/Scene.h"

void DirectorFollower::Fields(engine::FieldVisitor& v) {
  v("pathCreator", pathCreator);
  v("endOfPathInstruction", endOfPathInstruction);
  v("pause", pause);
  v("speed", speed, engine::Range{0.0f, 1000.0f});
  v("distanceTravelled", distanceTravelled);
}

void DirectorFollower::Start() {
  engine::PathCreator* path = pathCreator.Get();
  if (!path) return;
  _subscribed = path;
  _pathKey = path->Subscribe([this] { OnPathChanged(); });
  PlaceAt(distanceTravelled);
}

void DirectorFollower::OnDestroy() {
  if (engine::PathCreator* path = _subscribed.Get()) path->Unsubscribe(_pathKey);
}

void DirectorFollower::PlaceAt(float distance) {
  const engine::PathCreator* path = pathCreator.Get();
  const engine::VertexPath* vertices = path ? path->GetVertexPath() : nullptr;
  if (!vertices) return;
  const engine::Vector3 point = vertices->GetPointAtDistance(distance, endOfPathInstruction);
  const engine::Vector3 direction = vertices->GetDirectionAtDistance(distance, endOfPathInstruction);
  // Facing along the path with the world's up, not the path's normal, keeps the object
  // upright however the path was built; only a path that runs straight up or down falls
  // back to the path's own frame.
  const float level = std::sqrt(direction.x * direction.x + direction.z * direction.z);
  const engine::Quaternion rotation = level > 1e-4f
                                          ? engine::math::LookRotation(direction, engine::math::kUp)
                                          : vertices->GetRotationAtDistance(distance, endOfPathInstruction);
  transform().SetPositionAndRotation(point, rotation);
}

void DirectorFollower::OnPathChanged() {
  const engine::PathCreator* path = pathCreator.Get();
  const engine::VertexPath* vertices = path ? path->GetVertexPath() : nullptr;
  if (!vertices) return;
  distanceTravelled = vertices->GetClosestDistanceAlongPath(transform().Position());
}

void DirectorFollower::Update() {
  const engine::PathCreator* path = pathCreator.Get();
  const engine::VertexPath* vertices = path ? path->GetVertexPath() : nullptr;
  if (!vertices || pause) return;
  distanceTravelled += speed * scene().time().deltaTime;
  PlaceAt(distanceTravelled);
  if (distanceTravelled >= vertices->Length() &&
      endOfPathInstruction == engine::EndOfPathInstruction::Stop && Callback) {
    // Removed at the frame's end; no later frame moves it or calls again.
    const std::function<void()> callback = std::move(Callback);
    Callback = nullptr;
    scene().Destroy(*this);
    callback();
  }
}
