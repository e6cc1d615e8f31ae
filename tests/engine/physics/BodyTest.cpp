#include <gtest/gtest.h>

#include "engine/physics/ForceMode.h"
#include "engine/physics/SphereCollider.h"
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

TEST(Rigidbody, TorquesByModeAndForcesAtAPointTurnIt) {
  // A 2 kg unit box: its inertia about any axis through its centre is 2 / 6 kg m².
  const float inertia = 2.0f / 6.0f;
  struct Case {
    ForceMode mode;
    float expectedSpin;  // about y after one step, for a torque of 3 about y
  };
  const Case cases[] = {
      {ForceMode::Force, 3.0f / inertia * 0.02f},
      {ForceMode::Acceleration, 3.0f * 0.02f},
      {ForceMode::Impulse, 3.0f / inertia},
      {ForceMode::VelocityChange, 3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    PhysicsScene s;
    Rigidbody& body = s.BodyBox("Body", Vector3(0, 5, 0));
    body.SetUseGravity(false);
    body.SetMass(2.0f);
    body.SetAngularDrag(0.0f);
    s.Step();
    body.AddTorque(Vector3(0, 3, 0), c.mode);
    s.Step();
    EXPECT_NEAR(body.AngularVelocity().y, c.expectedSpin, 1e-3f * std::max(1.0f, c.expectedSpin));
    EXPECT_NEAR(glm::length(body.Velocity()), 0.0f, 1e-6f);
  }

  // A push through the centre moves it; the same push at a corner turns it as well.
  PhysicsScene s;
  Rigidbody& centre = s.BodyBox("Centre", Vector3(0, 5, 0));
  Rigidbody& corner = s.BodyBox("Corner", Vector3(5, 5, 0));
  for (Rigidbody* body : {&centre, &corner}) {
    body->SetUseGravity(false);
    body->SetAngularDrag(0.0f);
  }
  s.Step();
  centre.AddForceAtPosition(Vector3(0, 0, 1), Vector3(0, 5, 0), ForceMode::Impulse);
  corner.AddForceAtPosition(Vector3(0, 0, 1), Vector3(5.5f, 5, 0), ForceMode::Impulse);
  s.Step();
  EXPECT_NEAR(centre.Velocity().z, 1.0f, 1e-4f);
  EXPECT_NEAR(corner.Velocity().z, 1.0f, 1e-4f);
  EXPECT_NEAR(glm::length(centre.AngularVelocity()), 0.0f, 1e-6f);
  EXPECT_NEAR(corner.AngularVelocity().y, -0.5f / (1.0f / 6.0f), 1e-3f);  // r × F over the inertia
}

TEST(Rigidbody, MoveTakesAKinematicBodyThereInTheStepWithTheVelocityOfTheMove) {
  PhysicsScene s;
  s.Floor();
  Rigidbody& pusher = s.BodyBox("Pusher", Vector3(-2, 0.5f, 0), Vector3(1), true);
  Rigidbody& crate = s.BodyBox("Crate", Vector3(0, 0.5f, 0));
  s.Step(10);
  for (int i = 1; i <= 100; ++i) {
    pusher.MovePosition(Vector3(-2 + 0.04f * static_cast<float>(i), 0.5f, 0));
    pusher.MoveRotation(math::AngleAxis(0.3f * static_cast<float>(i), math::kUp));
    if (i == 1) {
      EXPECT_FLOAT_EQ(pusher.transform().Position().x, -2.0f);  // not before the step
    }
    s.Step();
  }
  EXPECT_NEAR(pusher.transform().Position().x, 2.0f, 1e-4f);  // the transform took the pose
  EXPECT_LT(math::Angle(pusher.transform().Rotation(), math::AngleAxis(30.0f, math::kUp)), 0.01f);
  EXPECT_NEAR(pusher.Velocity().x, 2.0f, 1e-3f);
  EXPECT_GT(crate.transform().Position().x, 2.5f);  // pushed ahead of it

  // A dynamic body is put there before the step, its velocity kept.
  Rigidbody& ball = s.BodyBox("Ball", Vector3(0, 8, 5));
  ball.SetUseGravity(false);
  ball.SetVelocity(Vector3(1, 0, 0));
  s.Step();
  ball.MovePosition(Vector3(0, 8, 9));
  s.Step();
  EXPECT_NEAR(ball.transform().Position().z, 9.0f, 1e-4f);
  EXPECT_NEAR(ball.Velocity().x, 1.0f, 1e-5f);
}

TEST(Rigidbody, TheCentreOfMassIsTheCollidersUnlessSet) {
  PhysicsScene s;
  GameObject& object = s.scene.CreateObject("Lever");
  object.transform().SetPosition(Vector3(0, 5, 0));
  object.transform().SetLocalScale(Vector3(2));
  object.AddComponent<BoxCollider>().SetCenter(Vector3(0.5f, 0, 0));
  Rigidbody& body = object.AddComponent<Rigidbody>();
  body.SetUseGravity(false);
  s.Step();
  EXPECT_NEAR(glm::length(body.CenterOfMass() - Vector3(0.5f, 0, 0)), 0.0f, 1e-5f);  // local, before scale
  EXPECT_NEAR(glm::length(body.WorldCenterOfMass() - Vector3(1, 5, 0)), 0.0f, 1e-5f);

  // Set at the object's origin: a push there moves it without turning it.
  body.SetCenterOfMass(Vector3(0.0f));
  s.Step();
  EXPECT_NEAR(glm::length(body.WorldCenterOfMass() - Vector3(0, 5, 0)), 0.0f, 1e-4f);
  body.AddForceAtPosition(Vector3(0, 0, 1), Vector3(0, 5, 0), ForceMode::Impulse);
  s.Step();
  EXPECT_NEAR(glm::length(body.AngularVelocity()), 0.0f, 1e-5f);
  EXPECT_NEAR(body.Velocity().z, 1.0f, 1e-4f);
  EXPECT_NEAR(body.transform().Position().z, 0.02f, 1e-4f);  // the object goes, not just its shape
  body.ResetCenterOfMass();
  s.Step();
  EXPECT_NEAR(glm::length(body.CenterOfMass() - Vector3(0.5f, 0, 0)), 0.0f, 1e-5f);
}

// A body's one box collider may sit on its own object or below it, turned or not (a
// puppet's bone carries its box on an unturned, scaled child): wherever it sits the box is
// where it is drawn, the body turns about the box's centre, and it weighs as that box.
TEST(Rigidbody, OneColliderBelowTheBodyIsPlacedAndWeighedAsItSits) {
  struct Case {
    const char* what;
    bool onChild;
    Vector3 childPosition;
    Vector3 childEuler;
    Vector3 boxSize;  // after the child's scale
  };
  const Case cases[] = {
      {"on the body's object", false, Vector3(0.0f), Vector3(0.0f), Vector3(0.3f, 0.16f, 0.18f)},
      {"on an unturned child, shifted", true, Vector3(0.2f, 0.1f, 0.0f), Vector3(0.0f), Vector3(0.3f, 0.16f, 0.18f)},
      {"on a child turned a quarter about y", true, Vector3(0.2f, 0.1f, 0.0f), Vector3(0, 90, 0),
       Vector3(0.18f, 0.16f, 0.3f)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    PhysicsScene s;
    s.Floor();
    Rigidbody* body = nullptr;
    {
      auto build = s.scene.Build();
      GameObject& bone = s.scene.CreateObject("Bone");
      bone.transform().SetPosition(Vector3(0, 2, 0));
      GameObject& box = k.onChild ? s.scene.CreateObject("Box", &bone.transform()) : bone;
      if (k.onChild) {
        box.transform().SetLocalPosition(k.childPosition);
        box.transform().SetLocalEulerAngles(k.childEuler);
      }
      box.transform().SetLocalScale(Vector3(0.3f, 0.16f, 0.18f));
      box.AddComponent<BoxCollider>();
      body = &bone.AddComponent<Rigidbody>();
      body->SetUseGravity(false);
      body->SetAngularDrag(0.0f);
    }
    s.Step();
    EXPECT_NEAR(glm::length(body->WorldCenterOfMass() - (Vector3(0, 2, 0) + k.childPosition)), 0.0f, 1e-4f);
    // A spin's impulse about y: the spin is the impulse over the box's inertia about y.
    const float inertia = (k.boxSize.x * k.boxSize.x + k.boxSize.z * k.boxSize.z) / 12.0f;
    body->AddTorque(Vector3(0, 0.01f, 0), ForceMode::Impulse);
    s.Step();
    EXPECT_NEAR(body->AngularVelocity().y, 0.01f / inertia, 0.01f * 0.01f / inertia);
    body->SetAngularVelocity(Vector3(0.0f));
    body->SetUseGravity(true);
    s.Simulate(2.0f);
    // At rest on the floor: the box's bottom on it, the bone above by the box's shift.
    EXPECT_NEAR(body->transform().Position().y + k.childPosition.y - 0.5f * k.boxSize.y, 0.0f, 0.01f);
  }
}

TEST(Rigidbody, SpinStaysWithinTheMaximumAngularVelocity) {
  PhysicsScene s;
  Rigidbody& wheel = s.BodyBox("Wheel", Vector3(0, 5, 0));
  wheel.SetUseGravity(false);
  wheel.SetMaxAngularVelocity(2.0f);
  s.Step();
  wheel.AddTorque(Vector3(0, 10, 10), ForceMode::VelocityChange);
  s.Step();
  EXPECT_NEAR(glm::length(wheel.AngularVelocity()), 2.0f, 1e-4f);
  EXPECT_NEAR(wheel.AngularVelocity().y, wheel.AngularVelocity().z, 1e-5f);  // cut, not turned
}

TEST(Rigidbody, ContinuousCollisionStopsAFastBodyAtAThinWall) {
  for (const CollisionDetection mode : {CollisionDetection::Discrete, CollisionDetection::Continuous}) {
    SCOPED_TRACE(static_cast<int>(mode));
    PhysicsScene s;
    s.StaticBox("Wall", Vector3(0, 5, 3), Vector3(4, 4, 0.1f));
    Rigidbody& pellet = s.BodyBox("Pellet", Vector3(0, 5, 0), Vector3(0.2f));
    pellet.SetUseGravity(false);
    pellet.SetCollisionDetection(mode);
    pellet.SetVelocity(Vector3(0, 0, 90));  // 1.8 units a step, nine times its size
    s.Simulate(0.2f);
    if (mode == CollisionDetection::Discrete) EXPECT_GT(pellet.transform().Position().z, 3.0f);  // through
    else EXPECT_LT(pellet.transform().Position().z, 3.0f);  // stopped in front of it
  }
}

TEST(Materials, FrictionAndBouncinessComeFromBothSurfaces) {
  // A box sliding at 4 units a second over a floor: the default surfaces slow it, ice on
  // one side (the smaller wins) lets it run.
  for (const bool ice : {false, true}) {
    SCOPED_TRACE(ice ? "ice" : "default");
    PhysicsScene s;
    s.Floor();
    Rigidbody& box = s.BodyBox("Box", Vector3(0, 0.5f, 0));
    if (ice) {
      PhysicsMaterial material;
      material.friction = 0.0f;
      material.frictionCombine = PhysicsMaterialCombine::Minimum;
      box.gameObject().GetComponent<Collider>()->SetMaterial(material);
    }
    s.Step(5);
    box.SetVelocity(Vector3(4, 0, 0));
    s.Simulate(0.5f);
    if (ice) EXPECT_NEAR(box.Velocity().x, 4.0f, 0.05f);
    else EXPECT_LT(box.Velocity().x, 3.0f);  // 0.36 g slows it by 1.8 in half a second
  }

  // A bouncy ball dropped from 2 units: on a dead floor the average of 1 and 0 keeps half its
  // speed (a quarter of the height); on a bouncy floor nearly all of it.
  for (const float floorBounce : {0.0f, 1.0f}) {
    SCOPED_TRACE(floorBounce);
    PhysicsScene s;
    PhysicsMaterial bouncy;
    bouncy.bounciness = 1.0f;
    auto& floor = s.Floor();
    PhysicsMaterial floorMaterial;
    floorMaterial.bounciness = floorBounce;
    floor.GetComponent<Collider>()->SetMaterial(floorMaterial);
    auto& object = s.scene.CreateObject("Ball");
    object.transform().SetPosition(Vector3(0, 2.5f, 0));
    object.AddComponent<SphereCollider>().SetMaterial(bouncy);
    Rigidbody& ball = object.AddComponent<Rigidbody>();
    float top = 0.0f;
    bool fell = false;
    for (int i = 0; i < 150; ++i) {
      s.Step();
      const float y = ball.transform().Position().y;
      if (ball.Velocity().y < -1.0f) fell = true;
      if (fell && ball.Velocity().y > 0.0f) top = std::max(top, y);
    }
    const float height = top - 0.5f;  // the ball's bottom above the floor
    if (floorBounce == 0.0f) EXPECT_NEAR(height, 0.5f, 0.15f);
    else EXPECT_GT(height, 1.6f);
  }
}

TEST(Rigidbody, ABodyPutToSleepStaysStillUntilSomethingTouchesIt) {
  PhysicsScene s;
  s.Floor();
  Rigidbody& box = s.BodyBox("Box", Vector3(0, 3, 0));
  s.Step();
  box.SetVelocity(Vector3(1, 0, 0));
  box.Sleep();
  EXPECT_TRUE(box.IsSleeping());
  EXPECT_EQ(box.Velocity(), Vector3(0.0f));
  const Vector3 held = box.transform().Position();
  s.Simulate(1.0f);
  EXPECT_TRUE(box.IsSleeping());
  EXPECT_EQ(box.transform().Position(), held);  // asleep in the air: nothing moves it

  // Another body falling onto it wakes it, and both land.
  Rigidbody& dropped = s.BodyBox("Dropped", Vector3(0, 5, 0));
  s.Simulate(3.0f);
  EXPECT_NEAR(box.transform().Position().y, 0.5f, 0.05f);
  EXPECT_NEAR(dropped.transform().Position().y, 1.5f, 0.05f);

  // A kinematic body has nothing to stop.
  Rigidbody& wall = s.BodyBox("Wall", Vector3(5, 1, 0), Vector3(1), /*kinematic*/ true);
  s.Step();
  wall.Sleep();
  wall.transform().SetPosition(Vector3(5, 2, 0));
  s.Step();
  EXPECT_EQ(wall.Position(), Vector3(5, 2, 0));
}
