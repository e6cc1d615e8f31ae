/*
 * Checks how the physics layer meets values it cannot simulate. Non-finite or impossible values
 * are refused with one error line and leave the previous state in place, while shapes scaled down
 * to nothing leave the world without an error and can return when they grow. The first test runs a
 * table of bad calls, each on a newly built bench of touching objects. The second follows one
 * scene through shrinking and growing and compares body and collider counts with those taken
 * beforehand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsScene;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The components are tested one by one and not as a sum, so large finite values cannot overflow
// into a false alarm.
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Whether every live object's world placement is finite.
bool AllFinite(const Scene& scene) {
  bool finite = true;
  for (Transform* root : scene.Roots()) {
    root->ForEachDescendant([&](Transform& t) {
      const Quaternion q = t.Rotation();
      // Once false, finite stays false, and the && skips the later checks. One sum is enough for
      // the quaternion, as a NaN or infinity in a component carries into it.
      finite = finite && Finite(t.Position()) && std::isfinite(q.x + q.y + q.z + q.w);
    });
  }
  return finite;
}

// A box on the floor with a neighbour resting on it, and a walker beside them.
struct Bench {
  PhysicsScene s;
  Rigidbody* victim = nullptr;
  Rigidbody* neighbour = nullptr;
  CharacterController* walker = nullptr;
  // The boxes are one unit high, so centres at 0.5 and 1.5 stack them on a floor at height 0. The
  // second of simulation lets the contacts settle before a case interferes.
  Bench() {
    s.Floor();
    victim = &s.BodyBox("Victim", Vector3(0, 0.5f, 0));
    neighbour = &s.BodyBox("Neighbour", Vector3(0, 1.5f, 0));
    walker = &s.Controller("Walker", Vector3(3, 0, 0));
    s.Simulate(1.0f);
  }
};

}  // namespace

TEST(BadInput, NonFiniteValuesAndNoMassAreRefusedNamingTheObjectAndTheOldValueStays) {
  struct Case {
    const char* name;
    std::function<void(Bench&)> apply;
    const char* message;  // a part of the one error line
    std::function<bool(Bench&)> kept;
  };
  // Serves the cases that compare no getter: a velocity, force or position that had got through
  // would move the victim from its resting height of 0.5.
  const auto resting = [](Bench& b) { return std::abs(b.victim->transform().Position().y - 0.5f) < 0.02f; };
  // The position case goes through the transform, so its message speaks of the transform and not
  // of a refused call; resting then shows that the victim has a finite place again.
  const std::vector<Case> cases = {
      {"mass 0", [](Bench& b) { b.victim->SetMass(0.0f); }, "Rigidbody on \"Victim\": SetMass(0) refused",
       [](Bench& b) { return b.victim->Mass() == 1.0f; }},
      {"mass NaN", [](Bench& b) { b.victim->SetMass(kNaN); }, "SetMass(nan) refused",
       [](Bench& b) { return b.victim->Mass() == 1.0f; }},
      {"negative drag", [](Bench& b) { b.victim->SetDrag(-1.0f); }, "SetDrag(-1) refused",
       [](Bench& b) { return b.victim->Drag() == 0.0f; }},
      {"velocity NaN", [](Bench& b) { b.victim->SetVelocity(Vector3(kNaN, 0, 0)); },
       "Rigidbody on \"Victim\": SetVelocity((nan, 0, 0)) refused", resting},
      {"angular velocity infinite", [](Bench& b) { b.victim->SetAngularVelocity(Vector3(0, kInf, 0)); },
       "SetAngularVelocity((0, inf, 0)) refused", resting},
      {"impulse NaN", [](Bench& b) { b.victim->AddForce(Vector3(0, kNaN, 0), ForceMode::Impulse); },
       "AddForce((0, nan, 0)) refused", resting},
      {"force infinite", [](Bench& b) { b.victim->AddForce(Vector3(-kInf, 0, 0)); },
       "AddForce((-inf, 0, 0)) refused", resting},
      {"position NaN", [](Bench& b) { b.victim->transform().SetPosition(Vector3(0, kNaN, 0)); },
       "Rigidbody on \"Victim\": its transform is not finite", resting},
      {"size NaN", [](Bench& b) { b.victim->gameObject().GetComponent<BoxCollider>()->SetSize(Vector3(kNaN)); },
       "BoxCollider on \"Victim\": SetSize((nan, nan, nan)) refused",
       [](Bench& b) { return b.victim->gameObject().GetComponent<BoxCollider>()->Size() == Vector3(1.0f); }},
      {"move NaN", [](Bench& b) { b.walker->Move(Vector3(kNaN, 0, 1)); },
       "CharacterController on \"Walker\": Move((nan, 0, 1)) refused",
       [](Bench& b) { return b.walker->transform().Position() == Vector3(3, 0, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bench b;
    // Capturing starts after the bench is built, so only lines caused by the case are counted.
    LogCapture log;
    c.apply(b);
    b.s.Simulate(0.5f);
    // Exactly one line after half a second of simulation: the error is reported once and not again
    // on later steps.
    ASSERT_EQ(log.ErrorLines().size(), 1u);
    EXPECT_NE(log.ErrorLines()[0].find(c.message), std::string::npos) << log.ErrorLines()[0];
    EXPECT_TRUE(c.kept(b));
    EXPECT_TRUE(AllFinite(b.s.scene));
    // The neighbour rests on the victim, so a bad value that reached the solver could pass to it
    // through their contact.
    EXPECT_NEAR(b.neighbour->transform().Position().y, 1.5f, 0.03f);  // nothing spread to it
  }
}

TEST(BadInput, WhatShrinksToNothingLeavesTheWorldQuietlyAndComesBackWhenItGrows) {
  PhysicsScene s;
  s.Floor();
  Rigidbody& ball = s.BodyBox("Ball", Vector3(0, 5, 0));
  // Without gravity the ball drifts along x at 1 unit per second, so later checks can tell waiting
  // from moving.
  ball.SetUseGravity(false);
  ball.SetVelocity(Vector3(1, 0, 0));
  auto& hazard = s.StaticBox("Hazard", Vector3(5, 0.5f, 0));
  // The rider stands on the hazard, whose top is at 1; once the hazard goes, it drops to a centre
  // of about 0.5, under the 0.6 checked below.
  Rigidbody& rider = s.BodyBox("Rider", Vector3(5, 1.5f, 0));
  // A crate whose lid, a child part, shrinks while the crate goes on.
  Rigidbody& crate = s.BodyBox("Crate", Vector3(-5, 0.5f, 0));
  auto& lid = s.scene.CreateObject("Lid", &crate.transform());
  // The crate's half height of 0.5 plus the lid's half thickness of 0.1 puts the lid flush on the
  // crate's top.
  lid.transform().SetLocalPosition(Vector3(0, 0.6f, 0));
  lid.AddComponent<BoxCollider>().SetSize(Vector3(1, 0.2f, 1));
  s.Simulate(0.5f);
  // Both baselines are taken before the shrinking, and the later checks are relative to them, so
  // the floor and other fixed objects need no counting.
  const size_t bodies = s.world.BodyCount();
  const size_t colliders = s.world.ColliderCount();

  LogCapture log;
  // Shrunk over a few steps through sizes Bullet could still build, to nothing.
  for (const float scale : {0.5f, 1e-3f, 1e-5f, 0.0f}) {
    ball.transform().SetLocalScale(Vector3(scale));
    hazard.transform().SetLocalScale(Vector3(scale));
    lid.transform().SetLocalScale(Vector3(scale));
    s.Step();
  }
  // Read after the step at scale 0, when the ball has already left; the second that follows must
  // not move it.
  const Vector3 where = ball.transform().Position();
  s.Simulate(1.0f);
  EXPECT_EQ(s.world.BodyCount(), bodies - 1);              // the ball left
  EXPECT_EQ(s.world.ColliderCount(), colliders - 3);      // with the hazard and the lid
  EXPECT_EQ(ball.transform().Position(), where);          // out of the world it waits
  EXPECT_LT(rider.transform().Position().y, 0.6f);        // the rider lost its hazard
  EXPECT_NEAR(crate.transform().Position().y, 0.5f, 0.02f);  // the crate stands without its lid
  EXPECT_TRUE(AllFinite(s.scene));
  EXPECT_TRUE(log.ErrorLines().empty());

  // Only these two grow back. The lid stays at nothing, but it has no body of its own, so the body
  // count can still return to its baseline.
  ball.transform().SetLocalScale(Vector3(1.0f));
  hazard.transform().SetLocalScale(Vector3(1.0f));
  s.Simulate(1.0f);
  EXPECT_EQ(s.world.BodyCount(), bodies);
  // One second at the old speed of 1 adds 1 unit, so the velocity must have survived the time out
  // of the world.
  EXPECT_NEAR(ball.transform().Position().x, where.x + 1.0f, 0.02f);  // on its way again
  EXPECT_TRUE(log.ErrorLines().empty());
}
