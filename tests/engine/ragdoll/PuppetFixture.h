#pragma once

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Animator.h"
#include "engine/core/Math.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ragdoll/FallBehaviour.h"
#include "engine/ragdoll/Puppet.h"
#include "engine/ragdoll/PuppetWorld.h"
#include "engine/ragdoll/RagdollTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneTypes.h"
#include "tests/support/BuiltContent.h"

namespace ragdoll_test {

using engine::Vector3;
using testing_support::BuiltContent;

inline void RegisterCharacterTypes(engine::ContentRegistry& r) {
  engine::RegisterSceneTypes(r);
  engine::RegisterAnimationTypes(r);
  engine::RegisterPhysicsTypes(r);
  engine::RegisterRenderTypes(r);
  engine::RegisterRagdollTypes(r);
}

// The game's physics settings (substeps, solver iterations, gravity) from the default
// content's scene file, alone: its objects need the game's own types.
inline std::pair<std::string, std::string> GamePhysics() {
  const auto scene = BuiltContent::File("scene.json");
  const nlohmann::json physics = nlohmann::json::parse(scene.second).at("physics");
  return {scene.first, nlohmann::json{{"physics", physics}}.dump()};
}

// The default content's humanoid puppets, copied into a live scene with the game's physics
// over a floor (a static box whose top is y = 0), stepped one physics step per frame.
struct PuppetStage {
  PuppetStage() = default;
  // With the puppets' file as given.
  explicit PuppetStage(const std::string& puppets)
      : content({GamePhysics(), BuiltContent::File("characters.json"), {"content/puppets.json", puppets}},
                RegisterCharacterTypes) {}

  BuiltContent content{{GamePhysics(), BuiltContent::File("characters.json"), BuiltContent::File("puppets.json")},
                       RegisterCharacterTypes};
  engine::Scene& scene = *content.scene;

  engine::GameObject& Floor(const Vector3& size = Vector3(200.0f, 1.0f, 200.0f)) {
    auto build = scene.Build();
    auto& floor = scene.CreateObject("Floor");
    floor.transform().SetPosition(Vector3(0.0f, -0.5f * size.y, 0.0f));
    floor.AddComponent<engine::BoxCollider>().SetSize(size);
    return floor;
  }

  // A dynamic box of 1 kg resting at `position`.
  engine::Rigidbody& Box(const Vector3& position, const Vector3& size) {
    auto build = scene.Build();
    auto& box = scene.CreateObject("Box");
    box.transform().SetPosition(position);
    box.AddComponent<engine::BoxCollider>().SetSize(size);
    return box.AddComponent<engine::Rigidbody>();
  }

  // A copy of the "Puppet Humanoid" template standing at `feet`, facing `yaw` degrees.
  engine::Puppet& Spawn(const Vector3& feet = Vector3(0.0f), float yaw = 0.0f) {
    engine::GameObject* original = content.Template("Puppet Humanoid");
    if (!original) throw std::runtime_error("no \"Puppet Humanoid\" template: " + BuiltContent::Text(content.problems));
    auto build = scene.Build();
    engine::GameObject& copy =
        scene.Instantiate(*original, feet, engine::math::AngleAxis(yaw, engine::math::kUp));
    return *copy.GetComponent<engine::Puppet>();
  }

  engine::PhysicsWorld& World() { return engine::PhysicsWorld::Of(scene); }

  void Step(int steps = 1) {
    for (int i = 0; i < steps; ++i) scene.Frame(engine::Time::kFixedDeltaTime);
  }
  void Simulate(float seconds) { Step(static_cast<int>(std::lround(seconds / engine::Time::kFixedDeltaTime))); }
};

// The lowest point of the puppet's box colliders, world y.
inline float LowestPoint(const engine::Puppet& puppet) {
  float lowest = 1e9f;
  for (const engine::Muscle& m : puppet.muscles) {
    for (const engine::Ref<engine::Collider>& ref : m.colliders) {
      const engine::Collider* collider = ref.Get();
      if (!collider) continue;
      const engine::ColliderShape shape = collider->Shape();
      for (int corner = 0; corner < 8; ++corner) {
        const Vector3 sign((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f, (corner & 4) ? 0.5f : -0.5f);
        lowest = std::min(lowest, collider->transform().TransformPoint(shape.center + sign * shape.size).y);
      }
    }
  }
  return lowest;
}

// The largest speed of any of the puppet's bodies, metres per second.
inline float FastestBody(const engine::Puppet& puppet) {
  float fastest = 0.0f;
  for (const engine::Muscle& m : puppet.muscles) {
    if (const engine::Rigidbody* body = m.rigidbody.Get()) fastest = std::max(fastest, glm::length(body->Velocity()));
  }
  return fastest;
}

inline bool AllAsleep(const engine::Puppet& puppet) {
  for (const engine::Muscle& m : puppet.muscles) {
    if (!m.rigidbody || !m.rigidbody->IsSleeping()) return false;
  }
  return true;
}

// The puppet's muscle of that bone name, or null.
inline const engine::Muscle* MuscleOf(const engine::Puppet& puppet, const std::string& bone) {
  for (const engine::Muscle& m : puppet.muscles) {
    if (m.bone && m.bone->gameObject().Name() == bone) return &m;
  }
  return nullptr;
}

}  // namespace ragdoll_test
