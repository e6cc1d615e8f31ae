#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/Scene.h"
#include "game/presentation/CameraFollowSmooth.h"
#include "game/presentation/CameraFollower.h"
#include "game/presentation/CameraRotate.h"
#include "game/presentation/CameraRotateSmooth.h"
#include "tests/support/VectorAsserts.h"

using engine::Vector3;

namespace {

constexpr double kStep = engine::Time::kFixedDeltaTime;

// A rig of type T on "Rig" following "Target"; the target under "Parent".
template <class T>
struct Rig {
  engine::Scene scene;
  T* rig = nullptr;
  engine::Transform* target = nullptr;
  engine::Transform* parent = nullptr;

  explicit Rig(Vector3 rigAt = Vector3(0.0f), Vector3 targetAt = Vector3(0.0f)) {
    scene.Load([&](engine::Scene& s) {
      parent = &s.CreateObject("Parent").transform();
      target = &s.CreateObject("Target", parent).transform();
      target->SetLocalPosition(targetAt);
      auto& object = s.CreateObject("Rig");
      object.transform().SetPosition(rigAt);
      rig = &object.AddComponent<T>();
      rig->target = target;
    });
  }
  engine::Transform& Placed() { return rig->transform(); }
  void Frames(int n, double dt = kStep) {
    for (int i = 0; i < n; ++i) scene.Frame(dt);
  }
  float Yaw() { return engine::math::Yaw(rig->transform().Rotation()); }
};

}  // namespace

// The follower eases toward (half the target's x, 0, the target's z) in physics steps: not
// at all at its default smooth of 0, all the way once smooth × step reaches 1, and always
// down to height 0 whatever the target's height.
TEST(CameraFollower, EasesTowardHalfTheTargetsSidewaysAtHeightZero) {
  const struct {
    float smooth;
    Vector3 after;  // after one step from (0, 5, 0) toward a target at (4, 3, 10)
  } cases[] = {
      {0.0f, {0, 5, 0}},
      {10.0f, {0.4f, 4.0f, 2.0f}},  // a fifth of the way
      {50.0f, {2, 0, 10}},
      {500.0f, {2, 0, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.smooth);
    Rig<CameraFollower> r({0, 5, 0}, {4, 3, 10});
    r.rig->smooth = c.smooth;
    r.Frames(1);
    testing_support::ExpectVec(r.Placed().Position(), c.after, 1e-4f);
  }
}

// The smooth follower pushes its anchor along the anchor's first direction from its
// parent; an anchor at its parent's origin has none, and stays.
TEST(CameraFollowSmooth, ZoomsItsAnchorAlongItsFirstDirection) {
  const struct {
    Vector3 anchorAt;
    float factor;
    Vector3 anchorThen;
  } cases[] = {
      {{0, 3, -4}, 0.0f, {0, 3, -4}},
      {{0, 3, -4}, 5.0f, {0, 6, -8}},
      {{0, 3, -4}, -5.0f, {0, 0, 0}},
      {{0, 3, -4}, -10.0f, {0, -3, 4}},  // past the parent's origin
      {{0, 0, 0}, 5.0f, {0, 0, 0}},
      {{0, 0, 0.000001f}, 5.0f, {0, 0, 0.000001f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.factor);
    Rig<CameraFollowSmooth> r({10, 10, 10}, c.anchorAt);
    r.rig->distanceFactor = c.factor;
    r.Frames(1);
    testing_support::ExpectVec(r.target->LocalPosition(), c.anchorThen, 1e-5f);
  }
}

// On its first frame the smooth follower snaps to its anchor; then it eases toward it,
// position and rotation alike.
TEST(CameraFollowSmooth, SnapsOnceThenEases) {
  Rig<CameraFollowSmooth> r({10, 10, 10}, {0, 3, -4});
  r.target->SetRotation(engine::math::AngleAxis(20.0f, engine::math::kUp));
  r.Frames(1);
  testing_support::ExpectVec(r.Placed().Position(), Vector3(0, 3, -4), 1e-5f);
  r.target->SetLocalPosition({0, 3, 6});
  r.target->SetRotation(engine::math::AngleAxis(-160.0f, engine::math::kUp));  // the long way round in w
  r.rig->cachePostion = {0, 3, 6};
  r.Frames(1);
  const float z = r.Placed().Position().z;
  EXPECT_GT(z, -4.0f);
  EXPECT_LT(z, 6.0f);
  r.Frames(200);
  testing_support::ExpectVec(r.Placed().Position(), Vector3(0, 3, 6), 1e-3f);
  EXPECT_LT(engine::math::Angle(r.Placed().Rotation(), r.target->Rotation()), 0.1f);
}

// Revert while a timed orbit runs snaps the rig back, and the orbit goes on until its time
// is up; the endless orbit ends with Revert.
TEST(CameraRotate, RevertSnapsBackButTimedOrbitsRunOut) {
  Rig<CameraRotate> r({0, 2, -10}, {0, 0, 0});
  r.rig->speed = 30.0f;
  r.Frames(1);
  r.rig->Follow(1.0f);
  r.Frames(25);  // half a second
  EXPECT_NEAR(r.Yaw(), 15.0f, 1.0f);
  EXPECT_NEAR(glm::length(Vector3(r.Placed().Position().x, 0, r.Placed().Position().z)), 10.0f, 1e-3f) << "an orbit";
  r.rig->Revert();
  testing_support::ExpectVec(r.Placed().Position(), Vector3(0, 2, -10), 1e-5f);
  r.Frames(50);
  EXPECT_NEAR(r.Yaw(), 15.0f, 1.0f) << "the rest of the second";
  r.Frames(50);
  EXPECT_NEAR(r.Yaw(), 15.0f, 1.0f) << "and no more";

  r.rig->StartRoutine("Run", r.rig->Run());
  r.Frames(50);
  EXPECT_NEAR(r.Yaw(), 45.0f, 1.0f);
  r.rig->Revert();
  r.Frames(50);
  EXPECT_NEAR(r.Yaw(), 0.0f, 1e-3f);
}

// The smooth rotator always turns with its yaw shrinking, and rests only inside 0.05° of
// the target's yaw: from just below it, it goes nearly all the way round; a step wider
// than the window can pass it and go round again.
TEST(CameraRotateSmooth, TurnsOneWayUntilItsYawMatches) {
  {
    Rig<CameraRotateSmooth> r;
    r.Placed().SetRotation(engine::math::AngleAxis(10.0f, engine::math::kUp));
    r.target->SetRotation(engine::math::AngleAxis(10.5f, engine::math::kUp));
    r.rig->smooth = 90.0f;  // 1.8° a step
    r.Frames(1);
    EXPECT_NEAR(r.Yaw(), 8.2f, 1e-3f) << "downward";
    int frames = 1;
    while (std::abs(r.Yaw() - 10.5f) >= 0.9f && frames < 1000) {
      r.Frames(1);
      ++frames;
    }
    EXPECT_NEAR(frames * 1.8f, 359.5f, 1.8f) << "nearly a full circle";
  }
  {
    Rig<CameraRotateSmooth> r;
    r.rig->smooth = 4.0f;  // 0.08° a step: it lands in the window
    r.Placed().SetRotation(engine::math::AngleAxis(1.0f, engine::math::kUp));
    r.Frames(30);
    EXPECT_LT(std::abs(r.Yaw()), 0.05f);
    const float rest = r.Yaw();
    r.Frames(30);
    EXPECT_EQ(r.Yaw(), rest) << "at rest";
  }
}
