/*
 * Fills a scene with a repeatable physics layout and reduces the resulting poses to one number.
 * Each builder lays the floor first, then places its objects from their index alone, with no
 * random input, so equal arguments give equal starting layouts. The pointers handed back don't own
 * their components and stand in creation order. Two runs can then be compared by their pose
 * hashes.
 */
#include "tests/support/PhysicsScenes.h"

#include <cstring>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"

namespace testing_support {

using engine::Vector3;

namespace {

void AddFloor(engine::Scene& scene) {
  auto& floor = scene.CreateObject("Floor");
  floor.transform().SetPosition(Vector3(0.0f, -0.5f, 0.0f));
  floor.AddComponent<engine::BoxCollider>().SetSize(Vector3(2 * kFloorHalfSize, 1.0f, 2 * kFloorHalfSize));
}

// Takes the float's bits, not its value, so a change in the last bit counts and 0.0 differs from
// -0.0. Multiplying after each xor makes the order of the values matter.
uint64_t Mix(uint64_t hash, float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return (hash ^ bits) * 1099511628211ull;
}

}  // namespace

// Splits the index into layer, row and column, 25 columns by 10 rows centred on x = z = 0. Index
// 260 is a box in layer 1, row 0, column 10, at (-3.2, 3, -7.2).
std::vector<PileBody> PileLayout(int count) {
  std::vector<PileBody> layout;
  for (int i = 0; i < count; ++i) {
    const int inLayer = i % 250;
    const int layer = i / 250;
    PileBody body;
    body.box = i % 2 == 0;
    body.position = Vector3((static_cast<float>(inLayer % 25) - 12.0f) * 1.6f,
                            1.0f + 2.0f * static_cast<float>(layer),
                            (static_cast<float>(inLayer / 25) - 4.5f) * 1.6f);
    // The angle stays below 90 degrees: index 260 gives 9620 % 90 = 80.
    body.rotation = engine::math::AngleAxis(static_cast<float>((i * 37) % 90),
                                            Vector3(0.3f, 1.0f, 0.2f * static_cast<float>(i % 3)));
    layout.push_back(body);
  }
  return layout;
}

std::vector<engine::Rigidbody*> BuildBodyPile(engine::Scene& scene, int count) {
  std::vector<engine::Rigidbody*> bodies;
  auto build = scene.Build();
  AddFloor(scene);
  for (const PileBody& placed : PileLayout(count)) {
    auto& object = scene.CreateObject(placed.box ? "Box" : "Capsule");
    object.transform().SetPositionAndRotation(placed.position, placed.rotation);
    if (placed.box) {
      object.AddComponent<engine::BoxCollider>();
    } else {
      auto& capsule = object.AddComponent<engine::CapsuleCollider>();
      capsule.SetRadius(kPileCapsuleRadius);
      capsule.SetHeight(kPileCapsuleHeight);
    }
    bodies.push_back(&object.AddComponent<engine::Rigidbody>());
  }
  return bodies;
}

ControllerRun BuildControllerRun(engine::Scene& scene, int controllers, int triggers) {
  ControllerRun run;
  auto build = scene.Build();
  AddFloor(scene);
  constexpr int kLanes = 20;
  for (int i = 0; i < controllers; ++i) {
    auto& object = scene.CreateObject("Walker");
    // Index 25 is lane 5 of row 1: x = -9, z = -3. Rows run back from z = 0 and gates start at z =
    // 2.5, so no walker starts inside a gate.
    object.transform().SetPosition(
        Vector3((static_cast<float>(i % kLanes) - 9.5f) * 2.0f, 0.0f, -3.0f * static_cast<float>(i / kLanes)));
    auto& controller = object.AddComponent<engine::CharacterController>();
    controller.SetCenter(Vector3(0.0f, 1.0f, 0.0f));
    controller.SetRadius(0.4f);
    run.controllers.push_back(&controller);
  }
  for (int i = 0; i < triggers; ++i) {
    auto& object = scene.CreateObject("Gate");
    object.transform().SetPosition(
        Vector3((static_cast<float>(i % kLanes) - 9.5f) * 2.0f, 1.0f, 2.5f * static_cast<float>(i / kLanes + 1)));
    auto& box = object.AddComponent<engine::BoxCollider>();
    box.SetSize(Vector3(1.8f, 2.0f, 0.5f));
    box.SetTrigger(true);
    run.triggers.push_back(&box);
  }
  return run;
}

// Works from the root down, because each joint needs the body above it to exist. Link i of chain c
// is links[c * 11 + i]. The lowest link's centre is 4.2 below the root, at y = 1.8, clear of the
// floor.
LimbChains BuildLimbChains(engine::Scene& scene, int chains, float strength) {
  LimbChains built;
  auto build = scene.Build();
  AddFloor(scene);
  constexpr int kLinks = 11;
  constexpr float kLength = 0.4f;
  for (int c = 0; c < chains; ++c) {
    const Vector3 top((static_cast<float>(c % 20) - 9.5f) * 3.0f, 6.0f, static_cast<float>(c / 20) * 3.0f);
    auto& root = scene.CreateObject("Root");
    root.transform().SetPosition(top);
    root.AddComponent<engine::SphereCollider>().SetRadius(0.1f);
    auto& rootBody = root.AddComponent<engine::Rigidbody>();
    rootBody.SetKinematic(true);
    built.roots.push_back(&rootBody);
    engine::Rigidbody* above = &rootBody;
    for (int i = 0; i < kLinks; ++i) {
      auto& link = scene.CreateObject("Link");
      // Each link leans a little off the line below the last, so that the motors have work.
      link.transform().SetPosition(top - Vector3(0.05f * static_cast<float>(i % 3), kLength * (static_cast<float>(i) + 0.5f), 0));
      auto& capsule = link.AddComponent<engine::CapsuleCollider>();
      capsule.SetRadius(0.1f);
      capsule.SetHeight(kLength);
      auto& body = link.AddComponent<engine::Rigidbody>();
      auto& joint = link.AddComponent<engine::ConeTwistJoint>();
      joint.connectedBody = above;
      // Half a link length above the centre, at the capsule's upper end.
      joint.anchor = Vector3(0, kLength * 0.5f, 0);
      joint.axis = Vector3(0, -1, 0);
      joint.swingLimit1 = joint.swingLimit2 = 45.0f;
      joint.twistLimit = 20.0f;
      joint.motor.enabled = strength > 0.0f;
      joint.motor.strength = strength;
      built.links.push_back(&body);
      above = &body;
    }
  }
  return built;
}

// A rotation's quaternion and its negation turn things alike but hash differently.
uint64_t HashPose(uint64_t hash, const Vector3& position, const engine::Quaternion& rotation) {
  for (int i = 0; i < 3; ++i) hash = Mix(hash, position[i]);
  for (int i = 0; i < 4; ++i) hash = Mix(hash, rotation[i]);
  return hash;
}

// Velocities don't enter the hash. The order of the walk does, and a scene without roots gives
// kHashSeed.
uint64_t PoseHash(const engine::Scene& scene) {
  uint64_t hash = kHashSeed;
  for (engine::Transform* root : scene.Roots()) {
    root->ForEachDescendant([&](engine::Transform& t) { hash = HashPose(hash, t.Position(), t.Rotation()); });
  }
  return hash;
}

}  // namespace testing_support
