/*
 * Nearly every call here is handed on to one WorldState, which holds the settings, the layer
 * matrix, the body and collider slots and the counters; this class keeps nothing else. Steps and
 * changes go straight through, while queries build a short-lived WorldQueries over the same state.
 * The overlap queries first empty the caller's list and turn away sizes or places that are not
 * finite. The counts walk the slots and include those still waiting to be built.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/WorldQueries.h"
#include "engine/physics/detail/WorldState.h"
#include "engine/scene/Scene.h"

namespace engine {

PhysicsWorld::PhysicsWorld(Scene& scene) : _state(std::make_unique<detail::WorldState>(scene)) {}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Of(Scene& scene) {
  if (auto* world = scene.GetSystem<PhysicsWorld>()) return *world;
  return scene.AddSystem<PhysicsWorld>(scene);
}

void PhysicsWorld::FixedStep(float dt) { _state->Step(dt); }

void PhysicsWorld::OnSceneCleared() {
  // Every component has left by now; the next scene starts from a world as new.
  _state->Restart();
}

const PhysicsSettings& PhysicsWorld::Settings() const { return _state->settings; }

void PhysicsWorld::SetSettings(const PhysicsSettings& settings) { _state->SetSettings(settings); }

const LayerMatrix& PhysicsWorld::Layers() const { return _state->layers; }

void PhysicsWorld::SetLayers(const LayerMatrix& layers) { _state->SetLayers(layers); }

// Works on a copy and hands the whole matrix to SetLayers, so a single pair takes the same path as
// a full change. The matrix stores "collides", hence the negation: ignore = true writes a 0 bit.
void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  LayerMatrix layers = _state->layers;
  layers.Set(a, b, !ignore);
  _state->SetLayers(layers);
}

void PhysicsWorld::SyncTransforms() { _state->Sync(); }
uint64_t PhysicsWorld::SyncsOutsideFrames() const { return _state->syncsOutsideFrames; }

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                           float maxDistance, LayerMask mask, QueryTriggers triggers) const {
  // Bringing the world up to date changes no answer the scene could have known.
  return detail::WorldQueries(*_state).Raycast(origin, direction, hit, maxDistance, mask, triggers);
}

void PhysicsWorld::OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& out,
                                 LayerMask mask, QueryTriggers triggers) const {
  out.clear();
  // NaN or infinity in a component carries into the sum, and opposite infinities add up to NaN, so
  // one test covers all three. The list is already empty by then, so a refused query leaves no old
  // results in it.
  if (!std::isfinite(radius) || radius < 0.0f || !std::isfinite(center.x + center.y + center.z)) return;
  btSphereShape sphere(radius);
  detail::WorldQueries(*_state).Overlap(sphere, btTransform(btQuaternion::getIdentity(), detail::ToBt(center)), out, mask,
                  triggers);
}

void PhysicsWorld::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                              const Quaternion& rotation, std::vector<Collider*>& out,
                              LayerMask mask, QueryTriggers triggers) const {
  out.clear();
  if (!std::isfinite(center.x + center.y + center.z) ||
      !std::isfinite(halfExtents.x + halfExtents.y + halfExtents.z)) {
    return;
  }
  // The sign of a half extent carries no meaning here: (-1, 2, 3) asks for the same box as (1, 2,
  // 3).
  btBoxShape box(detail::ToBt(glm::abs(halfExtents)));
  detail::WorldQueries(*_state).Overlap(box, detail::ToBt(center, rotation), out, mask, triggers);
}

uint32_t PhysicsWorld::NewCollisionGroup() { return _state->nextCollisionGroup++; }

long PhysicsWorld::StepCount() const { return _state->steps; }
size_t PhysicsWorld::BodyCount() const {
  size_t count = 0;
  // A slot is left out only when it has been built and got no Bullet body; one still waiting to be
  // built counts.
  for (const auto& body : _state->bodies) count += (body->built && !body->body) ? 0 : 1;
  return count;
}

size_t PhysicsWorld::ColliderCount() const {
  size_t count = 0;
  for (const auto& slot : _state->colliders) {
    const detail::BodySlot* body = slot->body;
    // A collider on a body is in the world through that body, so it must be among the parts of a
    // body that Bullet really has.
    const bool part = body && body->body &&
                      std::find(body->parts.begin(), body->parts.end(), slot.get()) != body->parts.end();
    const bool waiting = body ? !body->built : !slot->built;  // built at the next sync
    // The three reasons can hold together, yet a collider adds at most 1.
    count += (waiting || slot->inWorld || part) ? 1 : 0;
  }
  return count;
}

}  // namespace engine
