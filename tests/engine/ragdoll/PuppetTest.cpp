#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/HingeJoint.h"
#include "engine/content/JsonDocument.h"
#include "engine/core/Log.h"
#include "engine/ragdoll/PuppetFocus.h"
#include "tests/engine/ragdoll/PuppetFixture.h"

using engine::FallBehaviour;
using engine::Puppet;
using engine::PuppetMode;
using engine::PuppetState;
using engine::Vector3;
using ragdoll_test::MuscleOf;
using ragdoll_test::PuppetStage;

namespace {

// Counts an event that content would bind by its name.
struct Heard {
  int count = 0;
  explicit Heard(engine::Event<>* event) {
    EXPECT_TRUE(event);
    if (event) event->Add([this] { ++count; });
  }
};

Vector3 Flat(Vector3 v) {
  v.y = 0.0f;
  return v;
}

}  // namespace

TEST(Puppet, AliveFollowsItsPoseWithinATolerance) {
  struct Case {
    const char* pose;
    std::function<void(engine::Animator&)> play;
    float metres;   // the largest error allowed, between a muscle's centre and the pose's
    float degrees;  // and between its rotation and the pose's
  };
  const Case cases[] = {
      {"standing", [](engine::Animator& a) { a.SetFloat("Idle", 0.0f); }, 0.01f, 1.0f},
      // Lying hurt, the forearms across the belly: the limbs of one body pass through
      // one another where the pose crosses them.
      {"injured", [](engine::Animator& a) { a.SetLayerWeight(4, 1.0f); }, 0.01f, 1.0f},
      // In place, the feet slide on the floor.
      {"walking", [](engine::Animator& a) { a.SetFloat("Idle", 0.3f); }, 0.08f, 12.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pose);
    PuppetStage s;
    s.Floor();
    Puppet& puppet = s.Spawn();
    c.play(*puppet.BoundAnimator());
    s.Simulate(1.0f);  // into the pose
    engine::PoseError worst;
    for (int i = 0; i < 150; ++i) {
      s.Step();
      const engine::PoseError now = puppet.Error();
      worst.position = std::max(worst.position, now.position);
      worst.angle = std::max(worst.angle, now.angle);
    }
    EXPECT_TRUE(puppet.IsBalanced());
    EXPECT_LE(worst.position, c.metres);
    EXPECT_LE(worst.angle, c.degrees);
    RecordProperty(std::string(c.pose) + " metres", std::to_string(worst.position));
    RecordProperty(std::string(c.pose) + " degrees", std::to_string(worst.angle));
  }
}

TEST(Puppet, KnockedOverItLosesBalanceFallsAndEndsItsFallOnlyWhenAllowed) {
  PuppetStage s;
  s.Floor();
  Puppet& puppet = s.Spawn();
  FallBehaviour& fall = *puppet.gameObject().GetComponent<FallBehaviour>();
  Heard lost(puppet.FindEvent("lostBalance"));
  Heard up(puppet.FindEvent("regainedBalance"));
  Heard started(fall.FindEvent("started"));
  Heard ended(fall.FindEvent("ended"));
  EXPECT_FALSE(puppet.FindEvent("ended"));
  s.Simulate(1.0f);
  engine::Rigidbody& chest = *MuscleOf(puppet, "Chest")->rigidbody;

  // A nudge it takes standing.
  chest.AddForce(Vector3(0.0f, 0.0f, 40.0f), engine::ForceMode::Impulse);
  s.Simulate(1.0f);
  EXPECT_TRUE(puppet.IsBalanced());
  EXPECT_EQ(lost.count, 0);
  EXPECT_LE(puppet.Error().position, 0.01f);

  // A shove it does not.
  fall.canEnd = false;
  chest.AddForce(Vector3(0.0f, 0.0f, 300.0f), engine::ForceMode::Impulse);
  s.Simulate(0.5f);
  EXPECT_FALSE(puppet.IsBalanced());
  EXPECT_EQ(lost.count, 1);
  EXPECT_EQ(started.count, 1);
  EXPECT_TRUE(fall.IsFalling());
  s.Simulate(5.0f);
  const engine::Transform& hips = *puppet.muscles.front().bone;
  EXPECT_LT(hips.Position().y, 0.3f);  // down on the floor
  EXPECT_TRUE(puppet.IsResting());  // at rest, and yet the fall may not end
  EXPECT_TRUE(ragdoll_test::AllAsleep(puppet));
  EXPECT_EQ(ended.count, 0);
  EXPECT_EQ(lost.count, 1);

  // Allowed, it ends at once, and the puppet gets up where it lies, the way a game's
  // handler has it: the get-up animation by how the body lies, face up or down.
  fall.ended.Add([&] {
    const bool faceUp = engine::math::ToEuler(hips.Rotation()).x > 180.0f;
    puppet.BoundAnimator()->Play(faceUp ? "StandUpUp" : "StandUpDown", 0, 0.0f);
  });
  fall.canEnd = true;
  s.Step();
  EXPECT_EQ(ended.count, 1);
  EXPECT_FALSE(fall.IsFalling());
  EXPECT_EQ(up.count, 1);
  const Vector3 lying = hips.Position();
  s.Simulate(2.5f);  // the get-up animation lasts 1.6 seconds
  EXPECT_TRUE(puppet.IsBalanced());
  EXPECT_LE(puppet.Error().position, 0.02f);
  EXPECT_GT(hips.Position().y, 0.9f);
  EXPECT_LT(glm::length(Flat(hips.Position() - lying)), 0.3f);
  EXPECT_LT(glm::length(Flat(puppet.transform().Position() - hips.Position())), 0.05f);
  EXPECT_EQ(ended.count, 1);
  EXPECT_EQ(lost.count, 1);
}

TEST(Puppet, DeadIsLimpAndComesToRestOnTheFloorWithoutJitterOrTunnelling) {
  struct Case {
    const char* how;
    float height;  // of the feet, metres
    Vector3 velocity;  // thrown with, metres per second
  };
  const Case cases[] = {
      {"dropping where it stands", 0.0f, Vector3(0.0f)},
      {"thrown at the floor from 3 m", 3.0f, Vector3(2.0f, -15.0f, 4.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    PuppetStage s;
    // Thinner than any track piece's floor.
    s.Floor(Vector3(60.0f, 0.1f, 60.0f));
    Puppet& puppet = s.Spawn(Vector3(0.0f, c.height, 0.0f));
    Heard died(puppet.FindEvent("died"));
    s.Step();
    puppet.SetState(PuppetState::Dead);
    EXPECT_EQ(died.count, 1);
    for (const engine::Muscle& m : puppet.muscles) {
      m.rigidbody->SetVelocity(c.velocity);
      if (m.joint) {
        EXPECT_FALSE(m.joint->motor.enabled);
      }
    }
    float lowest = 1e9f;
    float lowestCentre = 1e9f;
    int steps = 0;
    for (; steps < 500 && !ragdoll_test::AllAsleep(puppet); ++steps) {
      s.Step();
      lowest = std::min(lowest, ragdoll_test::LowestPoint(puppet));
      for (const engine::Muscle& m : puppet.muscles) lowestCentre = std::min(lowestCentre, m.rigidbody->WorldCenterOfMass().y);
    }
    EXPECT_TRUE(puppet.IsResting());
    EXPECT_TRUE(ragdoll_test::AllAsleep(puppet)) << "still moving at " << ragdoll_test::FastestBody(puppet);
    // Never through the floor: no body's centre below its top, no corner below its bottom
    // (a box's corner may dig in on landing, where continuous collision holds its core).
    EXPECT_GT(lowestCentre, 0.0f);
    EXPECT_GT(lowest, -0.1f);
    EXPECT_GT(ragdoll_test::LowestPoint(puppet), -0.01f);  // and at rest on it
    RecordProperty(std::string(c.how) + " seconds to sleep", std::to_string(steps * 0.02f));
    RecordProperty(std::string(c.how) + " deepest corner", std::to_string(lowest));
    // At rest it stays put.
    std::vector<Vector3> rest;
    for (const engine::Muscle& m : puppet.muscles) rest.push_back(m.bone->Position());
    s.Simulate(2.0f);
    for (size_t i = 0; i < rest.size(); ++i) {
      EXPECT_LT(glm::length(puppet.muscles[i].bone->Position() - rest[i]), 1e-4f)
          << puppet.muscles[i].bone->gameObject().Name();
    }
    EXPECT_EQ(puppet.State(), PuppetState::Dead);
  }
}

TEST(Puppet, KinematicFollowsTheAnimationExactlyAndPushesWhatItMeets) {
  PuppetStage s;
  s.Floor();
  Puppet& puppet = s.Spawn();
  puppet.SetMode(PuppetMode::Kinematic);
  puppet.BoundAnimator()->SetFloat("Idle", 1.0f);  // running: every limb on the move
  engine::Rigidbody& box = s.Box(Vector3(0.0f, 0.25f, 0.6f), Vector3(0.5f));
  std::vector<std::pair<Vector3, engine::Quaternion>> posed;  // the bones as a step begins
  float worst = 0.0f;
  float worstAngle = 0.0f;
  for (int i = 0; i < 60; ++i) {
    // Carried forward as a character controller would, into the box.
    puppet.transform().SetPosition(puppet.transform().Position() + Vector3(0.0f, 0.0f, 0.02f));
    posed.clear();
    for (const engine::Muscle& m : puppet.muscles) posed.emplace_back(m.bone->Position(), m.bone->Rotation());
    s.Step();
    // The world has each body where the bone was as the step began: where the animation
    // put it last frame, carried by the move.
    for (size_t m = 0; m < posed.size(); ++m) {
      const engine::Rigidbody& body = *puppet.muscles[m].rigidbody;
      ASSERT_TRUE(body.IsKinematic());
      worst = std::max(worst, glm::length(body.Position() - posed[m].first));
      worstAngle = std::max(worstAngle, engine::math::Angle(body.Rotation(), posed[m].second));
    }
    const engine::LocalPose& pose = puppet.BoundAnimator()->Pose();
    for (const engine::Muscle& m : puppet.muscles) {
      EXPECT_LT(engine::math::Angle(m.bone->LocalRotation(), pose.bones[static_cast<size_t>(m.rigBone)].rotation), 0.01f);
    }
  }
  EXPECT_LT(worst, 1e-5f);
  EXPECT_LT(worstAngle, 0.01f);
  EXPECT_GT(box.transform().Position().z, 1.0f);  // pushed along
}

TEST(Puppet, DisabledHasNoBodiesInTheWorldAndComesBackAtTheAnimatedPose) {
  PuppetStage s;
  s.Floor();
  Puppet& puppet = s.Spawn();
  s.Step();
  EXPECT_EQ(s.World().BodyCount(), puppet.muscles.size());
  const size_t floorOnly = 1;

  puppet.SetMode(PuppetMode::Disabled);
  puppet.BoundAnimator()->SetLayerWeight(4, 1.0f);  // it lies down, on animation alone
  s.Simulate(1.0f);
  EXPECT_FALSE(puppet.HasBodies());
  EXPECT_EQ(s.World().BodyCount(), 0u);
  EXPECT_EQ(s.World().ColliderCount(), floorOnly);
  const engine::LocalPose& pose = puppet.BoundAnimator()->Pose();
  for (const engine::Muscle& m : puppet.muscles) {
    EXPECT_LT(engine::math::Angle(m.bone->LocalRotation(), pose.bones[static_cast<size_t>(m.rigBone)].rotation), 0.01f)
        << m.bone->gameObject().Name();
  }

  puppet.SetMode(PuppetMode::Active);
  s.Step();
  EXPECT_EQ(s.World().BodyCount(), puppet.muscles.size());
  EXPECT_LE(puppet.Error().position, 0.01f);  // in at the pose, not at the one it left
  s.Simulate(1.0f);
  EXPECT_TRUE(puppet.IsBalanced());
  EXPECT_LE(puppet.Error().position, 0.01f);
}

TEST(Puppet, DyingNeedsBodiesAndFreezingHoldsThemStill) {
  PuppetStage s;
  s.Floor();
  Puppet& puppet = s.Spawn();
  puppet.SetMode(PuppetMode::Disabled);
  s.Step();
  ASSERT_FALSE(puppet.HasBodies());

  // A disabled puppet that dies comes into the world to fall.
  puppet.SetState(PuppetState::Dead);
  EXPECT_EQ(puppet.Mode(), PuppetMode::Active);
  s.Simulate(2.0f);
  EXPECT_TRUE(puppet.HasBodies());
  const engine::Transform& hips = *puppet.muscles.front().bone;
  EXPECT_LT(hips.Position().y, 0.4f);

  // Frozen, the bodies stop where they are and sleep; the animation no longer moves them.
  puppet.SetState(PuppetState::Frozen);
  puppet.BoundAnimator()->SetFloat("Idle", 1.0f);
  s.Step(2);
  std::vector<Vector3> held;
  for (const engine::Muscle& m : puppet.muscles) {
    EXPECT_TRUE(m.rigidbody->IsKinematic());
    held.push_back(m.bone->Position());
  }
  s.Simulate(2.5f);  // kinematic bodies sleep after two seconds of standing still
  EXPECT_TRUE(ragdoll_test::AllAsleep(puppet));
  for (size_t i = 0; i < held.size(); ++i) EXPECT_EQ(puppet.muscles[i].bone->Position(), held[i]);

  // A mode set after dying is kept: a dead puppet may still be taken out of the world.
  puppet.SetState(PuppetState::Dead);
  puppet.SetMode(PuppetMode::Disabled);
  s.Step();
  EXPECT_EQ(puppet.State(), PuppetState::Dead);
  EXPECT_FALSE(puppet.HasBodies());
  EXPECT_EQ(s.World().BodyCount(), 0u);

  // Made dead again (a limp body lifted with its bodies out), it takes them back to fall.
  puppet.SetState(PuppetState::Dead);
  EXPECT_EQ(puppet.Mode(), PuppetMode::Active);
  s.Step();
  EXPECT_TRUE(puppet.HasBodies());
}

TEST(Puppet, JointsTakeTheirRestAtTheRigsRestPoseWhateverThePoseThen) {
  PuppetStage s;
  s.Floor();
  Puppet& puppet = s.Spawn();
  // Held back while the animator bends the forearms 100 degrees (frames too short for a
  // physics step), as a puppet made in the middle of a frame is until its first step.
  puppet.SetEnabled(false);
  puppet.BoundAnimator()->SetLayerWeight(4, 1.0f);
  s.scene.Frame(0.005);
  const engine::Muscle& elbow = *MuscleOf(puppet, "LeftLowerArm");
  const float posed = glm::degrees(glm::angle(elbow.bone->LocalRotation()));
  ASSERT_GT(posed, 90.0f);
  ASSERT_FALSE(elbow.joint->IsActive());
  const auto bend = [&] { return static_cast<engine::HingeJoint&>(*elbow.joint).Angle(); };
  puppet.SetEnabled(true);
  s.Step();
  ASSERT_TRUE(elbow.joint->IsActive());
  EXPECT_NEAR(bend(), -posed, 2.0f);  // from the straight arm of the rest pose
  s.Simulate(0.5f);
  EXPECT_LE(puppet.Error().position, 0.01f);

  // Taken out with its object while bent, it takes the same rest when it comes back.
  puppet.gameObject().SetActive(false);
  s.Step();
  puppet.gameObject().SetActive(true);
  s.Step();
  EXPECT_NEAR(bend(), -posed, 2.0f);
}

TEST(Puppet, FarFromTheFocusItRunsOnAnimationOnlyUnlessItIsDown) {
  PuppetStage s;
  s.Floor();
  std::vector<Puppet*> puppets;
  for (float z : {5.0f, 40.0f, 80.0f}) {
    puppets.push_back(&s.Spawn(Vector3(0.0f, 0.0f, z)));
    puppets.back()->activeDistance = 30.0f;
  }
  engine::GameObject* runner = nullptr;
  {
    auto build = s.scene.Build();
    runner = &s.scene.CreateObject("Runner");
    runner->AddComponent<engine::PuppetFocus>();
  }
  EXPECT_EQ(engine::PuppetWorld::Of(s.scene).Focus(), &runner->transform());
  puppets[2]->SetState(PuppetState::Dead);  // down: it keeps its bodies wherever it is
  s.Step();
  EXPECT_TRUE(puppets[0]->HasBodies());
  EXPECT_TRUE(puppets[1]->IsAnimationOnly());
  EXPECT_FALSE(puppets[1]->HasBodies());
  EXPECT_TRUE(puppets[2]->HasBodies());
  EXPECT_EQ(s.World().BodyCount(), 2 * puppets[0]->muscles.size());
  EXPECT_EQ(engine::PuppetWorld::Of(s.scene).PuppetsWithBodies(), 2u);

  // Coming nearer: in only well inside the distance, so that it does not flicker at the edge.
  runner->transform().SetPosition(Vector3(0.0f, 0.0f, 8.0f));  // 32 m away
  s.Step();
  EXPECT_FALSE(puppets[1]->HasBodies());
  runner->transform().SetPosition(Vector3(0.0f, 0.0f, 14.0f));  // 26 m away
  s.Step();
  EXPECT_TRUE(puppets[1]->HasBodies());
  s.Simulate(1.0f);
  EXPECT_TRUE(puppets[1]->IsBalanced());
  EXPECT_LE(puppets[1]->Error().position, 0.01f);

  // Without a focus every puppet keeps its bodies.
  runner->GetComponent<engine::PuppetFocus>()->SetEnabled(false);
  runner->transform().SetPosition(Vector3(0.0f, 0.0f, -100.0f));
  s.Step();
  EXPECT_EQ(engine::PuppetWorld::Of(s.scene).PuppetsWithBodies(), 3u);
}

TEST(Puppet, ContentBindsItsEventsToOperationsByName) {
  // Knocked over, it dies; its fall over, it lives again and gets up.
  engine::Json root = engine::Json::parse(testing_support::BuiltContent::File("puppets.json").second);
  engine::Json& components = root["templates"][0]["components"];
  for (engine::Json& component : components) {
    if (component["type"] == "Puppet") {
      component["fields"]["onLostBalance"] = engine::Json::parse(R"([{"target": "puppet.humanoid", "operation": "Die"}])");
    }
    if (component["type"] == "FallBehaviour") {
      component["fields"]["onEnded"] = engine::Json::parse(R"([{"target": "puppet.humanoid", "operation": "Revive"}])");
    }
  }
  PuppetStage s(root.dump());
  ASSERT_TRUE(s.content.problems.empty()) << testing_support::BuiltContent::Text(s.content.problems);
  s.Floor();
  Puppet& puppet = s.Spawn();
  Heard ended(puppet.gameObject().GetComponent<FallBehaviour>()->FindEvent("ended"));
  s.Simulate(0.5f);
  MuscleOf(puppet, "Chest")->rigidbody->AddForce(Vector3(0.0f, 0.0f, 300.0f), engine::ForceMode::Impulse);
  s.Simulate(0.5f);
  EXPECT_EQ(puppet.State(), PuppetState::Dead);
  for (int i = 0; i < 500 && ended.count == 0; ++i) s.Step();
  EXPECT_EQ(ended.count, 1);
  EXPECT_EQ(puppet.State(), PuppetState::Alive);
  s.Simulate(2.0f);
  EXPECT_TRUE(puppet.IsBalanced());
  EXPECT_GT(puppet.muscles.front().bone->Position().y, 0.9f);

  // An operation the target does not offer is reported, at its field, as the copy wakes.
  engine::LogCapture log;
  puppet.onDied = {{&puppet.gameObject(), "Explode"}};
  {
    auto build = s.scene.Build();
    s.scene.Instantiate(puppet.gameObject());
  }
  EXPECT_TRUE(log.HasError("field \"onDied/0/operation\"")) << (log.ErrorLines().empty() ? "" : log.ErrorLines()[0]);
}
