#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsScene;

namespace {

// What holds the sleeping box up.
enum class Support { StaticFloor, KinematicFloor, SleepingBox };

const char* Name(Support support) {
  switch (support) {
    case Support::StaticFloor: return "static floor";
    case Support::KinematicFloor: return "kinematic floor";
    case Support::SleepingBox: return "box resting on the floor";
  }
  return "";
}

// A box asleep on its support; the support is what a case changes.
struct RestingBox {
  PhysicsScene s;
  GameObject* support = nullptr;
  Rigidbody* box = nullptr;
  float restingY = 0.0f;

  explicit RestingBox(Support kind) {
    float top = 0.0f;
    switch (kind) {
      case Support::StaticFloor:
        support = &s.StaticBox("Support", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
        break;
      case Support::KinematicFloor:
        support = &s.BodyBox("Support", Vector3(0, -0.5f, 0), Vector3(10, 1, 10), true).gameObject();
        break;
      case Support::SleepingBox:
        s.Floor().SetLayer(2);  // the ground below stays on a layer that always collides
        support = &s.BodyBox("Support", Vector3(0, 0.5f, 0)).gameObject();
        top = 1.0f;
        break;
    }
    box = &s.BodyBox("Box", Vector3(0, top + 0.5f, 0));
    box->gameObject().SetLayer(1);
    s.world.IgnoreLayerCollision(1, 5);  // for the case that moves the support to layer 5
    s.Simulate(5.0f);  // long enough for Bullet to put the box (and a still kinematic floor) to sleep
    restingY = box->transform().Position().y;
  }
};

}  // namespace

TEST(Support, ABodyAsleepOnSomethingWakesWhenItGoesOrStopsHoldingIt) {
  struct Change {
    const char* name;
    std::function<void(RestingBox&)> apply;
  };
  const std::vector<Change> changes = {
      {"collider disabled", [](RestingBox& r) { r.support->GetComponent<Collider>()->SetEnabled(false); }},
      {"object deactivated", [](RestingBox& r) { r.support->SetActive(false); }},
      {"destroyed at the frame's end", [](RestingBox& r) { r.s.scene.Destroy(*r.support); }},
      {"destroyed at once", [](RestingBox& r) { r.s.scene.DestroyImmediate(*r.support); }},
      {"scaled to nothing", [](RestingBox& r) { r.support->transform().SetLocalScale(Vector3(0.0f)); }},
      {"moved away", [](RestingBox& r) { r.support->transform().SetPosition(Vector3(40, -0.5f, 0)); }},
      {"moved to a layer that passes through", [](RestingBox& r) { r.support->SetLayer(5); }},
      {"the matrix lets the pair pass", [](RestingBox& r) { r.s.world.IgnoreLayerCollision(0, 1); }},
  };
  for (const Support kind : {Support::StaticFloor, Support::KinematicFloor, Support::SleepingBox}) {
    for (const Change& change : changes) {
      SCOPED_TRACE(std::string(Name(kind)) + ", " + change.name);
      RestingBox r(kind);
      ASSERT_TRUE(r.box->IsSleeping());
      change.apply(r);
      r.s.Simulate(1.0f);
      // Free fall for a second would take it 4.9 units down; landing on the floor below
      // the box support takes it 1 down.
      EXPECT_LT(r.box->transform().Position().y, r.restingY - 0.5f);
    }
  }
}

TEST(Support, ABodyAsleepOnAMovedFloorStaysWhereTheFloorStillHoldsIt) {
  // The other side of the wake: a floor that moves a little under a sleeping box still
  // holds it, and the box comes to rest on it again.
  RestingBox r(Support::StaticFloor);
  ASSERT_TRUE(r.box->IsSleeping());
  r.support->transform().SetPosition(Vector3(0.5f, -0.5f, 0));
  r.s.Simulate(1.0f);
  EXPECT_NEAR(r.box->transform().Position().y, r.restingY, 0.02f);
}
