#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/QueryTriggers.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/SceneSystem.h"

namespace engine {

class Collider;
class Scene;
namespace detail {
struct WorldState;
}

// The scene's physics, on Bullet: a scene system that colliders, rigid bodies, character
// controllers and spring joints join while they are enabled in the live scene.
//
// One physics step (FixedStep, after every behaviour's FixedUpdate), in this order:
//   1. sync: new and changed colliders and bodies are built; transforms that code moved
//      since the last step move their static colliders, triggers, controllers and
//      kinematic bodies, and teleport their dynamic bodies (velocity kept); whatever rested
//      on something that moves, changes how it collides or leaves is woken first;
//   2. spring joints apply their forces;
//   3. Bullet steps `substeps` times over the fixed step (Settings());
//   4. dynamic bodies write their poses to their transforms, parents before children;
//   5. the contacts of this step (and the triggers character moves passed through since
//      the last one) are compared with the last step's, and behaviours hear the ones that
//      began, in collider id order, from a copied list (hooks may destroy, disable or
//      create anything).
// The same scene with the same inputs gives the same poses on every run of the same build,
// and after every reload: a reload starts from a fresh Bullet world.
//
// Queries (Raycast, Overlap…) and character moves first bring the world up to date with
// the scene (SyncTransforms, when anything changed), so they see colliders created or
// moved this frame. The world and its layers and settings survive reloads; bodies and
// colliders leave with their components.
class PhysicsWorld final : public SceneSystem {
 public:
  static constexpr SystemStage kStage = SystemStage::Physics;
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  static constexpr LayerMask kAllLayers{~uint32_t{0}};

  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The scene's world, added on first use.
  static PhysicsWorld& Of(Scene& scene);

  void FixedStep(float dt) override;
  void OnSceneCleared() override;

  // Which layers collide. Changes apply from the next step.
  const LayerMatrix& Layers() const;
  void SetLayers(const LayerMatrix& layers);
  void IgnoreLayerCollision(int a, int b, bool ignore = true);

  // Gravity, substeps, solver iterations and the default depenetration speed. A value
  // that the world cannot use is refused with an error line, keeping the old one.
  const PhysicsSettings& Settings() const;
  void SetSettings(const PhysicsSettings& settings);

  // Step 1 of the step above, now.
  void SyncTransforms();
  // How often the world was brought up to date while the scene ran no frame (a query from
  // outside the game, such as the bot's). Such a sync can change how the next step goes
  // when code moved things since the last step, so a recording of the run keeps them.
  uint64_t SyncsOutsideFrames() const;

  // The nearest collider on a layer in `mask` along the ray (direction need not be unit).
  bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
               float maxDistance = kInfinity, LayerMask mask = kAllLayers,
               QueryTriggers triggers = QueryTriggers::Ignore) const;
  // Colliders on a layer in `mask` that overlap the sphere or box, in id order. `out` is
  // cleared first. The pointers are valid until something is destroyed.
  void OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& out,
                     LayerMask mask = kAllLayers,
                     QueryTriggers triggers = QueryTriggers::Ignore) const;
  void OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation,
                  std::vector<Collider*>& out, LayerMask mask = kAllLayers,
                  QueryTriggers triggers = QueryTriggers::Ignore) const;

  // A collision group no body of this world has had yet (Rigidbody::SetCollisionGroup).
  uint32_t NewCollisionGroup();

  // Counters for tests and benchmarks.
  long StepCount() const;
  // Rigid bodies and colliders (controllers included) in the world: those of no size, and
  // those whose transform is not finite, are out of it.
  size_t BodyCount() const;
  size_t ColliderCount() const;

  // For the engine's physics components only.
  detail::WorldState& State() { return *_state; }

 private:
  std::unique_ptr<detail::WorldState> _state;
};

}  // namespace engine
