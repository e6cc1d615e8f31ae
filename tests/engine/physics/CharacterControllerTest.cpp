#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsScene;

namespace {

CollisionFlags MoveSteps(CharacterController& c, const Vector3& perStep, int steps, PhysicsScene& s) {
  CollisionFlags all = CollisionFlags::None;
  for (int i = 0; i < steps; ++i) {
    all |= c.Move(perStep);
    s.Step();
  }
  return all;
}

}  // namespace

TEST(CharacterController, SlidesAlongAWall) {
  PhysicsScene s;
  s.Floor();
  s.StaticBox("Wall", Vector3(0, 1.5f, 2), Vector3(20, 3, 1));  // its face at z = 1.5
  CharacterController& c = s.Controller("Walker", Vector3(0, 0, 0));
  const CollisionFlags flags = MoveSteps(c, Vector3(0.1f, 0, 0.1f), 40, s);
  const Vector3 p = c.transform().Position();
  // Stopped short of the wall by up to a skin width (measured along the move).
  EXPECT_LT(p.z, 1.5f - 0.5f - 0.5f * c.SkinWidth());
  EXPECT_GT(p.z, 1.5f - 0.5f - c.SkinWidth() - 0.01f);
  EXPECT_GT(p.x, 3.9f);                                   // and slid on along it
  EXPECT_FLOAT_EQ(p.y, 0.0f);
  EXPECT_TRUE(Has(flags, CollisionFlags::Sides));
}

TEST(CharacterController, ClimbsStepsUpToItsStepOffsetAndNoHigher) {
  struct Case {
    float stepHeight;
    bool climbs;
  };
  for (const Case& k : {Case{0.1f, true}, Case{0.25f, true}, Case{0.4f, false}, Case{0.8f, false}}) {
    SCOPED_TRACE(k.stepHeight);
    PhysicsScene s;
    s.Floor();
    s.StaticBox("Step", Vector3(0, k.stepHeight / 2, 3), Vector3(6, k.stepHeight, 4));  // front at z = 1
    CharacterController& c = s.Controller("Walker", Vector3(0, 0, 0));
    ASSERT_FLOAT_EQ(c.StepOffset(), 0.3f);
    MoveSteps(c, Vector3(0, 0, 0.05f), 60, s);
    const Vector3 p = c.transform().Position();
    if (k.climbs) {
      EXPECT_GT(p.z, 2.9f);
      EXPECT_NEAR(p.y, k.stepHeight, c.SkinWidth() + 0.01f);
    } else {
      EXPECT_NEAR(p.z, 1.0f - 0.5f - c.SkinWidth(), 0.02f);
      EXPECT_FLOAT_EQ(p.y, 0.0f);
    }
  }
}

TEST(CharacterController, LandsOnTheGroundWhenMovedDown) {
  PhysicsScene s;
  s.Floor();
  CharacterController& c = s.Controller("Walker", Vector3(0, 2, 0));
  const CollisionFlags first = c.Move(Vector3(0, -1, 0));
  EXPECT_EQ(first, CollisionFlags::None);
  EXPECT_FALSE(c.IsGrounded());
  MoveSteps(c, Vector3(0, -0.3f, 0), 10, s);
  EXPECT_TRUE(c.IsGrounded());
  EXPECT_NEAR(c.transform().Position().y, c.SkinWidth(), 0.01f);
}

TEST(CharacterController, ControllersBlockEachOther) {
  PhysicsScene s;
  s.Floor();
  CharacterController& mover = s.Controller("Mover", Vector3(0, 0, 0));
  CharacterController& standing = s.Controller("Standing", Vector3(0, 0, 3));
  MoveSteps(mover, Vector3(0, 0, 0.1f), 40, s);
  EXPECT_NEAR(mover.transform().Position().z, 3.0f - 1.0f - mover.SkinWidth(), 0.02f);
  EXPECT_FLOAT_EQ(standing.transform().Position().z, 3.0f);
}

TEST(CharacterController, RaisesTriggerContactsMovingInAndWhenATriggerComesToIt) {
  PhysicsScene s;
  s.Floor();
  auto& gate = s.StaticBox("Gate", Vector3(0, 1, 2), Vector3(2, 2, 0.2f), true);
  auto& gateLog = s.Log(gate);
  CharacterController& c = s.Controller("Walker", Vector3(0, 0, 0));
  auto& walkerLog = s.Log(c.gameObject());
  MoveSteps(c, Vector3(0, 0, 0.1f), 40, s);  // through the gate: triggers do not block
  EXPECT_GT(c.transform().Position().z, 3.9f);
  EXPECT_EQ(gateLog.entries, std::vector<std::string>{"trigger Walker"});
  EXPECT_EQ(walkerLog.entries, std::vector<std::string>{"trigger Gate"});

  // A trigger carried by a kinematic body sweeps over the standing controller.
  Rigidbody& sweeper = s.BodyBox("Sweeper", Vector3(0, 1, 8), Vector3(2, 2, 0.5f), true);
  sweeper.gameObject().GetComponent<BoxCollider>()->SetTrigger(true);
  for (int i = 0; i < 40; ++i) {
    sweeper.transform().SetPosition(sweeper.transform().Position() - Vector3(0, 0, 0.2f));
    s.Step();
  }
  EXPECT_EQ(walkerLog.Count("trigger Sweeper"), 1);
  EXPECT_GT(c.transform().Position().z, 3.9f);  // nothing pushed it
}

TEST(CharacterController, ADisabledControllerNeitherMovesNorCollidesNorRaisesContacts) {
  PhysicsScene s;
  s.Floor();
  CharacterController& idle = s.Controller("Idle", Vector3(0, 0, 0));
  auto& idleLog = s.Log(idle.gameObject());
  idle.SetEnabled(false);
  EXPECT_EQ(idle.Move(Vector3(0, 0, 1)), CollisionFlags::None);
  EXPECT_EQ(idle.transform().Position(), Vector3(0.0f));

  auto& zone = s.StaticBox("Zone", Vector3(0, 1, 0), Vector3(3), true);
  auto& zoneLog = s.Log(zone);
  CharacterController& walker = s.Controller("Walker", Vector3(0, 0, -3));
  MoveSteps(walker, Vector3(0, 0, 0.1f), 60, s);  // walks through it
  EXPECT_GT(walker.transform().Position().z, 2.9f);
  Rigidbody& crate = s.BodyBox("Crate", Vector3(0, 3, 0));  // falls through it to the floor
  s.Simulate(2.0f);
  EXPECT_NEAR(crate.transform().Position().y, 0.5f, 0.05f);
  EXPECT_TRUE(idleLog.entries.empty());
  EXPECT_EQ(zoneLog.Count("trigger Idle"), 0);
  EXPECT_EQ(zoneLog.Count("trigger Walker"), 1);

  idle.SetEnabled(true);  // back in the world, inside the zone
  s.Step();
  EXPECT_EQ(zoneLog.Count("trigger Idle"), 1);
  EXPECT_EQ(idleLog.Count("trigger Zone"), 1);
}

TEST(CharacterController, WalksUpSlopesWithinItsLimitAndNotSteeperOnes) {
  for (const float degrees : {20.0f, 60.0f}) {
    SCOPED_TRACE(degrees);
    PhysicsScene s;
    s.Floor();
    // A long ramp rising toward +z from the floor at z = 1.
    const float a = glm::radians(degrees);
    auto& ramp = s.StaticBox("Ramp", Vector3(0), Vector3(6, 0.2f, 8));
    ramp.transform().SetRotation(math::AngleAxis(-degrees, math::kRight));
    ramp.transform().SetPosition(Vector3(0, 4 * std::sin(a) - 0.1f * std::cos(a), 1 + 4 * std::cos(a)));
    CharacterController& c = s.Controller("Walker", Vector3(0, 0, 0));
    for (int i = 0; i < 100; ++i) {
      c.Move(Vector3(0, -0.1f, 0.05f));  // forward and pressed down, as gravity would
      s.Step();
    }
    const Vector3 p = c.transform().Position();
    if (degrees < c.SlopeLimit()) {
      EXPECT_GT(p.z, 4.0f);  // most of the 5 units: the slope takes some of the push
      EXPECT_NEAR(p.y, (p.z - 1.0f + 0.5f * std::sin(a)) * std::tan(a), 0.25f);  // on the ramp
      EXPECT_TRUE(c.IsGrounded());
    } else {
      EXPECT_LT(p.y, c.StepOffset() + c.SkinWidth());
      EXPECT_LT(p.z, 1.0f);
    }
  }
}

TEST(CharacterController, MovesAndQueriesSeeWhatWasCreatedOrMovedThisFrame) {
  // A scene that has not stepped yet: its floor and wall were created this frame.
  PhysicsScene fresh;
  fresh.Floor();
  fresh.StaticBox("Wall", Vector3(0, 1.5f, 2), Vector3(4, 3, 1));  // its face at z = 1.5
  CharacterController& walker = fresh.Controller("Walker", Vector3(0, 0, 0));
  walker.Move(Vector3(0, 0, 3));
  EXPECT_LT(walker.transform().Position().z, 1.0f);  // stopped at the wall, not inside it
  walker.Move(Vector3(0, -1, 0));
  EXPECT_TRUE(walker.IsGrounded());  // stood on the floor, not through it
  EXPECT_NEAR(walker.transform().Position().y, 0.0f, walker.SkinWidth());
  RaycastHit hit;
  ASSERT_TRUE(fresh.world.Raycast(Vector3(1.5f, 1, -5), Vector3(0, 0, 1), hit));
  EXPECT_EQ(hit.collider->gameObject().Name(), "Wall");

  // A wall that code moves into the path between two steps.
  PhysicsScene s;
  s.Floor();
  auto& wall = s.StaticBox("Wall", Vector3(10, 1.5f, 2), Vector3(4, 3, 1));
  CharacterController& c = s.Controller("Walker", Vector3(0, 0, 0));
  s.Step(3);
  wall.transform().SetPosition(Vector3(0, 1.5f, 2));
  c.Move(Vector3(0, 0, 3));
  EXPECT_LT(c.transform().Position().z, 1.0f);
}

TEST(CharacterController, EntersEveryTriggerItsMovesPassThroughBetweenSteps) {
  struct Case {
    const char* name;
    std::vector<std::vector<float>> moves;  // per step, the z moves made before it
    int entries;
  };
  // A gate 0.1 deep at z = 2; the walker starts at z = 0 (its capsule is 1 across).
  const Case cases[] = {
      {"one move far past it", {{4.0f}}, 1},
      {"in and out again before the step", {{2.0f, -2.0f}}, 1},
      {"through, back, through in three steps", {{4.0f}, {-4.0f}, {4.0f}}, 3},
      {"short of it", {{0.9f}}, 0},
      {"up to it and stopped by a wall in front", {{1.0f, 3.0f}}, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    PhysicsScene s;
    s.Floor();
    auto& gate = s.StaticBox("Gate", Vector3(0, 1, 2), Vector3(2, 2, 0.1f), true);
    auto& gateLog = s.Log(gate);
    if (k.entries == 0 && k.moves[0].size() == 2) s.StaticBox("Wall", Vector3(0, 1, 1.8f), Vector3(3, 2, 0.2f));
    CharacterController& c = s.Controller("Walker", Vector3(0, 0, 0));
    auto& walkerLog = s.Log(c.gameObject());
    s.Step();
    for (const std::vector<float>& step : k.moves) {
      for (const float z : step) c.Move(Vector3(0, 0, z));
      s.Step();
    }
    EXPECT_EQ(gateLog.Count("trigger Walker"), k.entries);
    EXPECT_EQ(walkerLog.Count("trigger Gate"), k.entries);
  }

  // A gate on a layer that the walker's layer ignores is passed unheard.
  PhysicsScene s;
  s.Floor();
  auto& gate = s.StaticBox("Gate", Vector3(0, 1, 2), Vector3(2, 2, 0.1f), true);
  gate.SetLayer(3);
  s.world.IgnoreLayerCollision(3, 0);
  auto& gateLog = s.Log(gate);
  CharacterController& c = s.Controller("Walker", Vector3(0, 0, 0));
  c.Move(Vector3(0, 0, 4));
  s.Step();
  EXPECT_TRUE(gateLog.entries.empty());
}
