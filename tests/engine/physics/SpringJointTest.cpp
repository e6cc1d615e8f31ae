/*
 * Checks the spring joint in its two uses: one body hung from a fixed point in the world, and two
 * bodies tied together with a slack range. Positions and speeds after stepping are compared with
 * values worked out by hand.
 */
#include <gtest/gtest.h>

#include "engine/physics/SpringJoint.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsScene;

TEST(SpringJoint, ABodyHangsWhereTheSpringHoldsItsWeight) {
  PhysicsScene s;
  Rigidbody& body = s.BodyBox("Weight", Vector3(0, 5, 0));
  body.SetMass(2.0f);
  auto& joint = body.gameObject().AddComponent<SpringJoint>();
  joint.spring = 100.0f;
  joint.damper = 5.0f;
  // The swing has to die out before the height is read. At rest the spring carries the weight: 2 *
  // 9.81 / 100 is about 0.196, so the body hangs near y = 4.804.
  s.Simulate(10.0f);
  EXPECT_NEAR(joint.connectedAnchor.y, 5.0f, 1e-5f);  // where it started
  EXPECT_NEAR(body.transform().Position().y, 5.0f - 2.0f * 9.81f / 100.0f, 0.01f);
}

TEST(SpringJoint, IsSlackWithinItsRangeAndPullsTwoBodiesBackBeyondIt) {
  PhysicsScene s;
  Rigidbody& a = s.BodyBox("A", Vector3(0, 5, 0));
  Rigidbody& b = s.BodyBox("B", Vector3(1.5f, 5, 0));
  a.SetUseGravity(false);
  b.SetUseGravity(false);
  auto& joint = a.gameObject().AddComponent<SpringJoint>();
  joint.connectedBody = &b;
  joint.anchor = Vector3(0.5f, 0, 0);
  joint.connectedAnchor = Vector3(-0.5f, 0, 0);
  // Turned off so that the anchor set by hand above stays in use.
  joint.autoConfigureConnectedAnchor = false;
  joint.maxDistance = 1.0f;  // the anchors start 0.5 apart: slack
  s.Step(20);
  EXPECT_FLOAT_EQ(b.transform().Position().x, 1.5f);

  b.SetVelocity(Vector3(3, 0, 0));  // stretched past the range, then pulled back
  float farthest = 0.0f;
  for (int i = 0; i < 150; ++i) {
    s.Step();
    farthest = std::max(farthest, glm::length(joint.ConnectedAnchorPosition() - joint.AnchorPosition()));
  }
  EXPECT_GT(farthest, 1.0f);
  // Without a pull the gap would keep growing at 3 units per second.
  EXPECT_LT(farthest, 2.0f);
  EXPECT_LT(b.Velocity().x - a.Velocity().x, 3.0f);
}
