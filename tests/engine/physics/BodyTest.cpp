#include <gtest/gtest.h>

#include "engine/physics/ForceMode.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsScene;

TEST(Rigidbody, ForcesByModeAndVelocityChangeIgnoresMass) {
  struct Case {
    ForceMode mode;
    float expectedChange;  // for a push of 4 on a body of 2 kg, after one 0.02 s step
  };
  const Case cases[] = {
      {ForceMode::Force, 4.0f / 2.0f * 0.02f},
      {ForceMode::Acceleration, 4.0f * 0.02f},
      {ForceMode::Impulse, 4.0f / 2.0f},
      {ForceMode::VelocityChange, 4.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    PhysicsScene s;
    Rigidbody& body = s.BodyBox("Body", Vector3(0, 5, 0));
    body.SetUseGravity(false);
    body.SetMass(2.0f);
    s.Step();
    body.AddForce(Vector3(0, 0, 4), c.mode);
    s.Step();
    EXPECT_NEAR(body.Velocity().z, c.expectedChange, 1e-4f);
  }

  // The same velocity change for a light and a heavy body, at once.
  PhysicsScene s;
  Rigidbody& light = s.BodyBox("Light", Vector3(0, 5, 0));
  Rigidbody& heavy = s.BodyBox("Heavy", Vector3(3, 5, 0));
  heavy.SetMass(50.0f);
  s.Step();
  light.AddForce(Vector3(0, 15, 15), ForceMode::VelocityChange);
  heavy.AddForce(Vector3(0, 15, 15), ForceMode::VelocityChange);
  EXPECT_FLOAT_EQ(light.Velocity().z, 15.0f);
  EXPECT_FLOAT_EQ(heavy.Velocity().z, 15.0f);
  EXPECT_FLOAT_EQ(light.Velocity().y, heavy.Velocity().y);
}

TEST(Rigidbody, AVelocitySetBeforeTheBodyIsInTheWorldIsWhereItStarts) {
  PhysicsScene s;
  Rigidbody& body = s.BodyBox("Body", Vector3(0, 5, 0));
  body.gameObject().SetActive(false);
  body.SetUseGravity(false);
  body.SetVelocity(Vector3(2, 0, 0));
  body.AddForce(Vector3(0, 0, 1), ForceMode::VelocityChange);
  s.Step();
  EXPECT_FLOAT_EQ(body.transform().Position().x, 0.0f);  // out of the world, it waits
  body.gameObject().SetActive(true);
  s.Step(10);
  EXPECT_NEAR(body.transform().Position().x, 0.4f, 1e-4f);
  EXPECT_NEAR(body.transform().Position().z, 0.2f, 1e-4f);
}

TEST(Rigidbody, FrozenXAndZKeepAFallingBodysXAndZ) {
  PhysicsScene s;
  s.Floor();
  // A ramp that would throw the box sideways and forward.
  auto& ramp = s.StaticBox("Ramp", Vector3(0, 1, 0), Vector3(4, 0.5f, 4));
  ramp.transform().SetRotation(math::FromEuler(Vector3(20, 0, 30)));
  Rigidbody& box = s.BodyBox("Box", Vector3(0.3f, 4, -0.2f));
  box.SetConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ);
  box.SetVelocity(Vector3(3, 0, -2));
  EXPECT_EQ(box.Velocity(), Vector3(0.0f));
  s.Simulate(3.0f);
  const Vector3 p = box.transform().Position();
  EXPECT_FLOAT_EQ(p.x, 0.3f);
  EXPECT_FLOAT_EQ(p.z, -0.2f);
  EXPECT_LT(p.y, 3.0f);  // it fell and landed on the ramp
}

TEST(Rigidbody, GravityFlagAndCodeMovesKeepTheVelocity) {
  PhysicsScene s;
  Rigidbody& floating = s.BodyBox("Floating", Vector3(0, 5, 0));
  floating.SetUseGravity(false);
  Rigidbody& falling = s.BodyBox("Falling", Vector3(3, 5, 0));
  falling.SetUseGravity(false);
  falling.SetVelocity(Vector3(1, 0, 0));
  s.Step(5);
  EXPECT_FLOAT_EQ(floating.transform().Position().y, 5.0f);
  EXPECT_NEAR(falling.transform().Position().x, 3.1f, 1e-5f);

  falling.transform().SetPosition(Vector3(10, 5, 0));  // a teleport by code
  s.Step();
  EXPECT_NEAR(falling.transform().Position().x, 10.02f, 1e-5f);
  EXPECT_NEAR(falling.Velocity().x, 1.0f, 1e-6f);

  falling.SetUseGravity(true);
  s.Step(10);
  EXPECT_LT(falling.Velocity().y, -1.5f);
}

TEST(Rigidbody, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
  PhysicsScene s;
  s.Floor();
  Rigidbody& pusher = s.BodyBox("Pusher", Vector3(-2, 0.5f, 0), Vector3(1), true);
  Rigidbody& crate = s.BodyBox("Crate", Vector3(0, 0.5f, 0));
  s.Step(10);  // the crate settles
  for (int i = 0; i < 100; ++i) {
    pusher.transform().SetPosition(pusher.transform().Position() + Vector3(0.04f, 0, 0));
    s.Step();
  }
  EXPECT_NEAR(pusher.transform().Position().x, 2.0f, 1e-4f);  // nothing moves a kinematic body
  EXPECT_NEAR(pusher.Position().x, pusher.transform().Position().x, 1e-6f);
  EXPECT_NEAR(pusher.Velocity().x, 2.0f, 1e-3f);
  EXPECT_GT(crate.transform().Position().x, 2.9f);  // pushed ahead of it
  EXPECT_NEAR(crate.transform().Position().y, 0.5f, 0.05f);
}

TEST(Rigidbody, AStackOfFiveBoxesSettlesWithoutJitter) {
  PhysicsScene s;
  s.Floor();
  std::vector<Rigidbody*> boxes;
  for (int i = 0; i < 5; ++i) {
    boxes.push_back(&s.BodyBox("Box" + std::to_string(i), Vector3(0, 0.51f + 1.01f * static_cast<float>(i), 0)));
  }
  s.Simulate(3.0f);
  std::vector<Vector3> settled;
  for (Rigidbody* box : boxes) settled.push_back(box->transform().Position());
  float largest = 0.0f;
  for (int step = 0; step < 100; ++step) {
    s.Step();
    for (size_t i = 0; i < boxes.size(); ++i) {
      largest = std::max(largest, glm::length(boxes[i]->transform().Position() - settled[i]));
    }
  }
  EXPECT_LT(largest, 1e-3f);
  for (size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_NEAR(settled[i].y, 0.5f + static_cast<float>(i), 0.03f) << i;
    EXPECT_NEAR(settled[i].x, 0.0f, 0.01f) << i;
    EXPECT_NEAR(settled[i].z, 0.0f, 0.01f) << i;
  }
}

TEST(Rigidbody, BoxesFrozenInXAndZStayStackedOnATrayThatRunsForward) {
  // The tray as a kinematic body, and as a plain object with a collider that code moves
  // (the runner's own object); the boxes are its children either way.
  for (const bool kinematicTray : {true, false}) {
    SCOPED_TRACE(kinematicTray ? "kinematic tray" : "moved static tray");
    PhysicsScene s;
    Transform* tray = nullptr;
    if (kinematicTray) tray = &s.BodyBox("Tray", Vector3(0, 1, 0), Vector3(2, 0.2f, 2), true).transform();
    else tray = &s.StaticBox("Tray", Vector3(0, 1, 0), Vector3(2, 0.2f, 2)).transform();
    std::vector<Rigidbody*> boxes;
    for (int i = 0; i < 5; ++i) {
      Rigidbody& box = s.BodyBox("Box" + std::to_string(i), Vector3(0), Vector3(0.8f), false, tray);
      box.transform().SetLocalPosition(Vector3(0.1f * static_cast<float>(i % 2), 0.55f + 0.85f * static_cast<float>(i), 0));
      box.SetConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ);
      boxes.push_back(&box);
    }
    s.Simulate(1.0f);  // the stack settles on the tray
    const float speed = 6.0f;  // units per second, faster than the runner ever goes
    for (int step = 0; step < 200; ++step) {
      tray->SetPosition(tray->Position() + Vector3(0, 0, speed * 0.02f));
      s.Step();
    }
    EXPECT_NEAR(tray->Position().z, 24.0f, 1e-3f);
    for (size_t i = 0; i < boxes.size(); ++i) {
      SCOPED_TRACE(i);
      const Vector3 local = boxes[i]->transform().LocalPosition();
      EXPECT_NEAR(local.x, 0.1f * static_cast<float>(i % 2), 1e-3f);
      EXPECT_NEAR(local.z, 0.0f, 1e-3f);
      EXPECT_NEAR(local.y, 0.5f + 0.8f * static_cast<float>(i), 0.04f);
      EXPECT_NEAR(boxes[i]->Velocity().z, 0.0f, 1e-6f);
    }
  }
}

TEST(Rigidbody, NestedBodiesWriteParentsBeforeChildren) {
  PhysicsScene s;
  GameObject* parent = nullptr;
  GameObject* child = nullptr;
  {
    auto build = s.scene.Build();
    parent = &s.scene.CreateObject("Pelvis");
    parent->transform().SetPosition(Vector3(0, 5, 0));
    child = &s.scene.CreateObject("Thigh", &parent->transform());
    child->transform().SetLocalPosition(Vector3(2, 0, 0));
    child->AddComponent<BoxCollider>();
    child->AddComponent<Rigidbody>();  // the child's body joins the world first
    parent->AddComponent<BoxCollider>();
    parent->AddComponent<Rigidbody>().SetVelocity(Vector3(0, 0, 1));
  }
  s.Simulate(0.5f);  // both fall freely; only the parent drifts along z
  const Vector3 p = parent->transform().Position();
  const Vector3 c = child->transform().Position();
  EXPECT_NEAR(c.y, p.y, 1e-4f);
  EXPECT_LT(p.y, 4.0f);
  EXPECT_NEAR(p.z, 0.5f, 1e-3f);
  EXPECT_NEAR(c.z, 0.0f, 1e-4f);  // not dragged along by its parent's write
  EXPECT_NEAR(c.x, 2.0f, 1e-4f);
  EXPECT_NEAR(glm::length(child->GetComponent<Rigidbody>()->Position() - c), 0.0f, 1e-4f);
}

TEST(Rigidbody, SwitchingKinematicHoldsTheBodyAndLetsItGoFromRest) {
  PhysicsScene s;
  Rigidbody& body = s.BodyBox("Bone", Vector3(0, 5, 0));
  s.Simulate(0.5f);
  body.SetKinematic(true);
  s.Step();
  const float held = body.transform().Position().y;
  s.Simulate(0.5f);
  EXPECT_FLOAT_EQ(body.transform().Position().y, held);
  body.SetKinematic(false);
  s.Step();
  EXPECT_NEAR(body.Velocity().y, -9.81f * 0.02f, 1e-3f);  // falling again, from rest
}
