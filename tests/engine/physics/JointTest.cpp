#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/SixDofJoint.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::ContactLog;
using physics_test::PhysicsScene;

namespace {

enum class Kind { Hinge, ConeTwist, SixDof };

const char* Name(Kind kind) {
  switch (kind) {
    case Kind::Hinge: return "hinge";
    case Kind::ConeTwist: return "cone-twist";
    case Kind::SixDof: return "six-degree";
  }
  return "";
}

// A bar 2 long lying along +x from a point in the world at (0, 5, 0), held there by a joint
// at its left end whose axis is `axis`; gravity swings it down about z.
struct Bar {
  PhysicsScene s;
  Rigidbody* body = nullptr;
  Joint* joint = nullptr;

  Bar(Kind kind, const Vector3& axis, const std::function<void(Joint&)>& configure) {
    auto build = s.scene.Build();
    auto& bar = s.scene.CreateObject("Bar");
    bar.transform().SetPosition(Vector3(1, 5, 0));
    bar.AddComponent<BoxCollider>().SetSize(Vector3(2, 0.2f, 0.2f));
    body = &bar.AddComponent<Rigidbody>();
    switch (kind) {
      case Kind::Hinge: joint = &bar.AddComponent<HingeJoint>(); break;
      case Kind::ConeTwist: joint = &bar.AddComponent<ConeTwistJoint>(); break;
      case Kind::SixDof: joint = &bar.AddComponent<SixDofJoint>(); break;
    }
    joint->anchor = Vector3(-1, 0, 0);
    joint->axis = axis;
    configure(*joint);
  }

  // Degrees the bar has swung below the horizontal (positive: its far end down).
  float Droop() const {
    const Vector3 along = body->Rotation() * math::kRight;
    return glm::degrees(std::asin(std::clamp(-along.y, -1.0f, 1.0f)));
  }
  // How far the joint's anchor on the bar has drifted from the world point.
  float AnchorDrift() const {
    return glm::length(body->transform().TransformPoint(Vector3(-1, 0, 0)) - Vector3(0, 5, 0));
  }
  // A push at the far end (newtons, world axes), every step.
  void Load(const Vector3& push, float seconds) {
    const int steps = static_cast<int>(std::lround(seconds / Time::kFixedDeltaTime));
    for (int i = 0; i < steps; ++i) {
      body->AddForceAtPosition(push, body->transform().TransformPoint(Vector3(1, 0, 0)));
      s.Step();
    }
  }
};

float AngleBetween(const Quaternion& a, const Quaternion& b) { return math::Angle(a, b); }

}  // namespace

TEST(Joints, HoldTheirLimitsUnderLoad) {
  struct Case {
    Kind kind;
    Vector3 axis;
    std::function<void(Joint&)> configure;
    float limit;  // degrees it may droop
  };
  const std::vector<Case> cases = {
      // Turning about z: the hinge's axis; the droop is a negative turn.
      {Kind::Hinge, Vector3(0, 0, 1),
       [](Joint& j) {
         auto& h = static_cast<HingeJoint&>(j);
         h.useLimits = true;
         h.minAngle = -30.0f;
         h.maxAngle = 10.0f;
       },
       30.0f},
      // Along x: the bar swings inside a cone of 25 degrees.
      {Kind::ConeTwist, Vector3(1, 0, 0),
       [](Joint& j) {
         auto& c = static_cast<ConeTwistJoint&>(j);
         c.swingLimit1 = 25.0f;
         c.swingLimit2 = 25.0f;
       },
       25.0f},
      // Its x axis along z: a limited turn about it, everything else locked.
      {Kind::SixDof, Vector3(0, 0, 1),
       [](Joint& j) {
         auto& d = static_cast<SixDofJoint&>(j);
         d.lowAngularXLimit = -20.0f;
         d.highAngularXLimit = 5.0f;
         d.angularYMotion = JointMotion::Locked;
         d.angularZMotion = JointMotion::Locked;
       },
       20.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Name(c.kind));
    Bar bar(c.kind, c.axis, c.configure);
    bar.Load(Vector3(0, -40, 0), 3.0f);  // four times its own weight at the far end
    EXPECT_GT(bar.Droop(), c.limit - 3.0f);  // it swung down to the limit
    EXPECT_LT(bar.Droop(), c.limit + 2.0f);  // and no further
    EXPECT_LT(bar.AnchorDrift(), 0.02f);
    EXPECT_NEAR(bar.body->transform().TransformPoint(Vector3(1, 0, 0)).z, 0.0f, 0.05f);  // no sideways swing
    EXPECT_TRUE(bar.joint->IsActive());
    EXPECT_GT(glm::length(bar.joint->CurrentForce()), 40.0f);  // it carries the weight and the push
  }
}

TEST(Joints, MotorsTurnTheirJointsToTheTargetRotation) {
  struct Case {
    Kind kind;
    Vector3 axis;
    Quaternion target;  // in the joint's frame
  };
  const Case cases[] = {
      {Kind::Hinge, Vector3(0, 0, 1), math::AngleAxis(50.0f, math::kRight)},
      {Kind::Hinge, Vector3(0, 0, 1), math::AngleAxis(-35.0f, math::kRight)},
      {Kind::ConeTwist, Vector3(1, 0, 0), math::AngleAxis(30.0f, math::kUp) * math::AngleAxis(10.0f, math::kRight)},
      {Kind::SixDof, Vector3(0, 0, 1), math::AngleAxis(25.0f, math::kRight)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Name(c.kind));
    Bar bar(c.kind, c.axis, [&](Joint& j) {
      if (auto* cone = dynamic_cast<ConeTwistJoint*>(&j)) cone->swingLimit1 = cone->swingLimit2 = 60.0f;
      if (auto* six = dynamic_cast<SixDofJoint*>(&j)) six->lowAngularXLimit = -60.0f, six->highAngularXLimit = 60.0f;
      j.motor.enabled = true;
      j.motor.strength = 100.0f;  // ten times what the bar's weight needs
      j.motor.targetRotation = c.target;
    });
    bar.s.Simulate(2.0f);
    EXPECT_LT(AngleBetween(bar.joint->CurrentRotation(), c.target), 2.0f);
    EXPECT_LT(bar.AnchorDrift(), 0.02f);
  }

  // A motor too weak for the load turns the joint only part of the way.
  Bar weak(Kind::Hinge, Vector3(0, 0, 1), [](Joint& j) {
    j.motor.enabled = true;
    j.motor.strength = 5.0f;  // the bar's weight turns it with about 9.8 N m
  });
  weak.s.Simulate(2.0f);
  EXPECT_GT(static_cast<HingeJoint*>(weak.joint)->Angle(), 60.0f * -1.0f);
  EXPECT_LT(static_cast<HingeJoint*>(weak.joint)->Angle(), -20.0f);  // sagging, not held level
}

TEST(Joints, JoinedBodiesPassThroughEachOtherUnlessTheyMayCollide) {
  for (const bool enableCollision : {false, true}) {
    SCOPED_TRACE(enableCollision ? "collision enabled" : "joined");
    PhysicsScene s;
    Rigidbody& upper = s.BodyBox("Upper", Vector3(0, 5.6f, 0));
    Rigidbody& lower = s.BodyBox("Lower", Vector3(0, 5, 0));  // overlapping by 0.4
    upper.SetUseGravity(false);
    lower.SetUseGravity(false);
    ContactLog& log = s.Log(upper.gameObject());
    auto& joint = upper.gameObject().AddComponent<ConeTwistJoint>();
    joint.connectedBody = &lower;
    joint.axis = math::kUp;
    joint.enableCollision = enableCollision;
    s.Simulate(1.0f);
    const float gap = upper.transform().Position().y - lower.transform().Position().y;
    if (enableCollision) {
      EXPECT_EQ(log.Count("collision Lower"), 1);
    } else {
      EXPECT_TRUE(log.entries.empty());
      EXPECT_NEAR(gap, 0.6f, 1e-3f);  // the joint holds them as they were, nothing pushes
    }
  }
}

TEST(Joints, ABrokenJointLetsItsBodiesGo) {
  struct Case {
    const char* name;
    float breakForce;
    float breakTorque;
    Vector3 push;  // at the far end
  };
  // A bar on a hinge at its end, held level by a motor: the hinge carries its weight (about
  // 10 N) and no torque at rest. A push down adds force; a push along the hinge's axis
  // tries to turn the bar out of its plane, which the hinge holds with torque (60 N m).
  const Case cases[] = {{"by force", 30.0f, Joint::kUnbreakable, Vector3(0, -30, 0)},
                        {"by torque", Joint::kUnbreakable, 30.0f, Vector3(0, 0, 30)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bar bar(Kind::Hinge, Vector3(0, 0, 1), [&](Joint& j) {
      j.motor.enabled = true;
      j.motor.strength = 200.0f;
      j.breakForce = c.breakForce;
      j.breakTorque = c.breakTorque;
    });
    int heard = 0;
    bar.joint->broken.Add([&](Joint& j) {
      ++heard;
      EXPECT_EQ(&j, bar.joint);
    });
    bar.s.Simulate(1.0f);
    ASSERT_TRUE(bar.joint->IsActive());  // its weight alone does not break it
    bar.Load(c.push, 0.5f);
    EXPECT_TRUE(bar.joint->IsBroken());
    EXPECT_FALSE(bar.joint->IsActive());
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(bar.joint->CurrentForce(), Vector3(0.0f));
    bar.s.Simulate(1.0f);
    EXPECT_LT(bar.body->transform().Position().y, 2.0f);  // falling free

    // Enabled again, it holds the bar where it is now (and is not to break at once as it
    // stops the fall).
    bar.joint->breakForce = bar.joint->breakTorque = Joint::kUnbreakable;
    bar.joint->SetEnabled(false);
    bar.joint->SetEnabled(true);
    bar.s.Step();
    EXPECT_TRUE(bar.joint->IsActive());
    EXPECT_FALSE(bar.joint->IsBroken());
  }

  // Between two bodies, a break frees both: the lower one falls away from the upper.
  PhysicsScene s;
  Rigidbody& holder = s.BodyBox("Holder", Vector3(0, 5, 0), Vector3(1), true);
  Rigidbody& hanging = s.BodyBox("Hanging", Vector3(0, 4, 0));
  auto& joint = hanging.gameObject().AddComponent<HingeJoint>();
  joint.connectedBody = &holder;
  joint.anchor = Vector3(0, 0.5f, 0);
  joint.breakForce = 15.0f;
  s.Simulate(0.5f);
  ASSERT_TRUE(joint.IsActive());
  EXPECT_NEAR(hanging.transform().Position().y, 4.0f, 0.02f);
  hanging.SetMass(2.0f);  // 19.6 N now
  s.Simulate(1.0f);
  EXPECT_TRUE(joint.IsBroken());
  EXPECT_LT(hanging.transform().Position().y, 0.0f);
}

TEST(Joints, AJointLetsGoWhenItsConnectedBodyIsDestroyedAndTakesANewRestWithAnother) {
  PhysicsScene s;
  Rigidbody& holder = s.BodyBox("Holder", Vector3(0, 5, 0), Vector3(1), true);
  Rigidbody& hanging = s.BodyBox("Hanging", Vector3(0, 4, 0));
  auto& joint = hanging.gameObject().AddComponent<ConeTwistJoint>();
  joint.connectedBody = &holder;
  joint.anchor = Vector3(0, 0.5f, 0);
  joint.axis = math::kUp;
  s.Simulate(0.5f);
  ASSERT_TRUE(joint.IsActive());
  s.scene.DestroyImmediate(holder.gameObject());
  s.Simulate(0.5f);
  EXPECT_FALSE(joint.IsActive());
  EXPECT_LT(hanging.transform().Position().y, 3.0f);  // falling, not pinned where the holder was
  EXPECT_NEAR(hanging.transform().Position().x, 0.0f, 1e-3f);

  // Given a new holder, it hangs from it where the two are now.
  Rigidbody& other = s.BodyBox("Other", hanging.transform().Position() + Vector3(0, 1, 0), Vector3(1), true);
  joint.connectedBody = &other;
  s.Step();
  const float y = hanging.transform().Position().y;
  s.Simulate(0.5f);
  EXPECT_TRUE(joint.IsActive());
  EXPECT_NEAR(hanging.transform().Position().y, y, 0.1f);
}
