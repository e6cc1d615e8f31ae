#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scene.h"

namespace physics_test {

using engine::Vector3;

// Writes down every contact its object hears: "trigger <other>" or "collision <other>".
class ContactLog final : public engine::Behaviour {
  ENGINE_COMPONENT(ContactLog)

 public:
  std::vector<std::string> entries;
  std::vector<engine::Collision> collisions;  // pointers inside are stale after the call

  void OnTriggerEnter(engine::Collider& other) override {
    entries.push_back("trigger " + other.gameObject().Name());
  }
  void OnCollisionEnter(const engine::Collision& collision) override {
    entries.push_back("collision " + collision.gameObject->Name());
    collisions.push_back(collision);
  }
  long Count(std::string_view entry) const { return std::count(entries.begin(), entries.end(), entry); }
};

// A live scene with its physics world, stepped by hand one fixed step per frame.
struct PhysicsScene {
  engine::Scene scene;
  engine::PhysicsWorld& world = engine::PhysicsWorld::Of(scene);

  // A static floor whose top is y = 0.
  engine::GameObject& Floor() {
    auto& floor = StaticBox("Floor", Vector3(0.0f, -0.5f, 0.0f), Vector3(100.0f, 1.0f, 100.0f));
    return floor;
  }
  engine::GameObject& StaticBox(const std::string& name, const Vector3& position,
                                const Vector3& size = Vector3(1.0f), bool trigger = false) {
    auto build = scene.Build();
    auto& object = scene.CreateObject(name);
    object.transform().SetPosition(position);
    auto& box = object.AddComponent<engine::BoxCollider>();
    box.SetSize(size);
    box.SetTrigger(trigger);
    return object;
  }
  // A box with a rigid body; `kinematic` makes it follow its transform.
  engine::Rigidbody& BodyBox(const std::string& name, const Vector3& position,
                             const Vector3& size = Vector3(1.0f), bool kinematic = false,
                             engine::Transform* parent = nullptr) {
    auto build = scene.Build();
    auto& object = scene.CreateObject(name, parent);
    object.transform().SetPosition(position);
    object.AddComponent<engine::BoxCollider>().SetSize(size);
    auto& body = object.AddComponent<engine::Rigidbody>();
    body.SetKinematic(kinematic);
    return body;
  }
  // Height 2, radius 0.5, its feet at the object's origin.
  engine::CharacterController& Controller(const std::string& name, const Vector3& feet) {
    auto build = scene.Build();
    auto& object = scene.CreateObject(name);
    object.transform().SetPosition(feet);
    auto& controller = object.AddComponent<engine::CharacterController>();
    controller.SetCenter(Vector3(0.0f, 1.0f, 0.0f));
    return controller;
  }
  template <class C>
  C& Add(engine::GameObject& object) {
    return object.AddComponent<C>();
  }
  ContactLog& Log(engine::GameObject& object) { return object.AddComponent<ContactLog>(); }

  void Step(int steps = 1) {
    for (int i = 0; i < steps; ++i) scene.Frame(engine::Time::kFixedDeltaTime);
  }
  void Simulate(float seconds) {
    Step(static_cast<int>(std::lround(seconds / engine::Time::kFixedDeltaTime)));
  }
};

}  // namespace physics_test
