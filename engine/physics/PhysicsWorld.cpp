#include "engine/physics/PhysicsWorld.h"

#include <cassert>

#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/WorldState.h"
#include "engine/scene/Scene.h"

namespace engine {

PhysicsWorld::PhysicsWorld() : _state(std::make_unique<detail::WorldState>()) {}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Of(Scene& scene) {
  if (auto* world = scene.GetSystem<PhysicsWorld>()) return *world;
  return scene.AddSystem<PhysicsWorld>();
}

void PhysicsWorld::FixedStep(float dt) { _state->Step(dt); }

void PhysicsWorld::OnSceneCleared() {
  // Every component has left by now; what remains is the last step's bookkeeping.
  _state->tracker.Clear();
  _state->pending.clear();
}

const LayerMatrix& PhysicsWorld::Layers() const { return _state->layers; }

void PhysicsWorld::SetLayers(const LayerMatrix& layers) { _state->SetLayers(layers); }

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  LayerMatrix layers = _state->layers;
  layers.Set(a, b, !ignore);
  _state->SetLayers(layers);
}

void PhysicsWorld::SyncTransforms() { _state->Sync(); }

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                           float maxDistance, LayerMask mask, QueryTriggers triggers) const {
  return _state->Raycast(origin, direction, hit, maxDistance, mask, triggers);
}

void PhysicsWorld::OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& out,
                                 LayerMask mask, QueryTriggers triggers) const {
  assert(radius >= 0.0f && "an overlap sphere has a radius of zero or more");
  btSphereShape sphere(radius);
  _state->Overlap(sphere, btTransform(btQuaternion::getIdentity(), detail::ToBt(center)), out, mask,
                  triggers);
}

void PhysicsWorld::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                              const Quaternion& rotation, std::vector<Collider*>& out,
                              LayerMask mask, QueryTriggers triggers) const {
  btBoxShape box(detail::ToBt(glm::abs(halfExtents)));
  _state->Overlap(box, detail::ToBt(center, rotation), out, mask, triggers);
}

long PhysicsWorld::StepCount() const { return _state->steps; }
size_t PhysicsWorld::BodyCount() const { return _state->bodies.size(); }
size_t PhysicsWorld::ColliderCount() const { return _state->colliders.size(); }

}  // namespace engine
