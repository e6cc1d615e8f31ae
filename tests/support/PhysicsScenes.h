#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class CharacterController;
class Collider;
class Rigidbody;
class Scene;
}  // namespace engine

namespace testing_support {

// Scenes shared by the physics tests and benchmarks (link engine_physics to use them).

// The floor every scene here stands on: a static box whose top is y = 0.
constexpr float kFloorHalfSize = 100.0f;

// One body of the pile: a unit box or a capsule (radius 0.4, height 1.6, along y).
struct PileBody {
  bool box = true;
  engine::Vector3 position{0.0f};
  engine::Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
};
constexpr float kPileCapsuleRadius = 0.4f;
constexpr float kPileCapsuleHeight = 1.6f;

// `count` bodies, boxes and capsules in turn, 250 to a layer on a 1.6-unit grid, layers
// 2 units apart from y = 1, each tilted by its index so that they tumble as they land.
std::vector<PileBody> PileLayout(int count);

// The floor and the pile's bodies (mass 1 each), in layout order.
std::vector<engine::Rigidbody*> BuildBodyPile(engine::Scene& scene, int count);

// `controllers` character controllers (height 2, radius 0.4, standing on the floor) in
// lanes 2 units apart, ten rows deep, and `triggers` trigger boxes laid across the lanes
// ahead of them every 2.5 units.
struct ControllerRun {
  std::vector<engine::CharacterController*> controllers;
  std::vector<engine::Collider*> triggers;
};
ControllerRun BuildControllerRun(engine::Scene& scene, int controllers, int triggers);

// `chains` limbs of 11 capsules (radius 0.1, 0.4 long, 1 kg) hanging in a row from a
// kinematic root each, joined by cone-twist joints (swings of 45 degrees, twists of 20)
// whose motors hold them straight with `strength` newton metres (0: no motors), spread
// on a grid 3 units apart above the floor: the joints of a crowd of ragdolls, on their own.
struct LimbChains {
  std::vector<engine::Rigidbody*> roots;  // kinematic
  std::vector<engine::Rigidbody*> links;  // 11 a chain, chain after chain
};
LimbChains BuildLimbChains(engine::Scene& scene, int chains, float strength);

// Mixes a pose into a hash, bit for bit.
uint64_t HashPose(uint64_t hash, const engine::Vector3& position, const engine::Quaternion& rotation);
constexpr uint64_t kHashSeed = 1469598103934665603ull;

// The world pose of every live object, in hierarchy order.
uint64_t PoseHash(const engine::Scene& scene);

}  // namespace testing_support
