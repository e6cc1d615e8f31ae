/*
 * Checks that physics settings belong to one scene's world and are validated field by field. The
 * tests copy the current settings, change some fields, hand the copy back through SetSettings, and
 * then simulate to see the effect on bodies.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsScene;

TEST(PhysicsSettings, GravityIsTheScenesAndReachesBodiesAlreadyFalling) {
  PhysicsScene s;
  PhysicsScene other;
  Rigidbody& body = s.BodyBox("Body", Vector3(0, 10, 0));
  Rigidbody& elsewhere = other.BodyBox("Body", Vector3(0, 10, 0));
  s.Simulate(0.5f);
  PhysicsSettings sideways = s.world.Settings();
  sideways.gravity = Vector3(-4, 0, 0);
  s.world.SetSettings(sideways);
  // Half a second of default gravity has given the body about -4.9 along y; the new gravity must
  // leave that speed as it is.
  const Vector3 before = body.Velocity();
  s.Simulate(0.5f);
  other.Simulate(1.0f);
  EXPECT_NEAR(body.Velocity().x, -2.0f, 1e-3f);       // 0.5 s at -4 along x
  EXPECT_NEAR(body.Velocity().y, before.y, 1e-3f);    // and no longer falling faster
  EXPECT_NEAR(elsewhere.Velocity().y, -9.81f, 1e-2f);  // the other scene's world kept its own
  EXPECT_NEAR(elsewhere.Velocity().x, 0.0f, 1e-6f);
}

TEST(PhysicsSettings, ValuesOutOfRangeAreRefusedOneByOneKeepingTheOldOnes) {
  PhysicsScene s;
  PhysicsSettings next = s.world.Settings();
  // Two bad fields and one good one go in together, so the two error lines and the accepted 20
  // show that one refusal doesn't discard the rest.
  next.substeps = 0;
  next.gravity = Vector3(0, std::numeric_limits<float>::quiet_NaN(), 0);
  next.solverIterations = 20;
  LogCapture log;
  s.world.SetSettings(next);
  ASSERT_EQ(log.ErrorLines().size(), 2u);
  EXPECT_TRUE(log.HasError("\"substeps\" is 0; it is a whole number from 1 to 16"));
  EXPECT_TRUE(log.HasError("\"gravity\" is (0, nan, 0)"));
  EXPECT_EQ(s.world.Settings().substeps, 1);
  EXPECT_EQ(s.world.Settings().gravity, PhysicsSettings{}.gravity);
  EXPECT_EQ(s.world.Settings().solverIterations, 20);  // the good one stands
  Rigidbody& body = s.BodyBox("Body", Vector3(0, 10, 0));
  s.Simulate(0.5f);
  // A NaN gravity that slipped through would spread into the position within these steps.
  EXPECT_TRUE(std::isfinite(body.transform().Position().y));
}
