#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsScene;

namespace {

void SetDefaultLimit(PhysicsWorld& world, float limit) {
  PhysicsSettings settings = world.Settings();
  settings.defaultMaxDepenetrationVelocity = limit;
  world.SetSettings(settings);
}

// Two unit boxes overlapping by 0.6 along x, floating; returns the fastest speed (units per
// second) at which their gap opened in one step, and the gap after two seconds.
std::pair<float, float> Separate(float limit) {
  PhysicsScene s;
  SetDefaultLimit(s.world, limit);
  Rigidbody& a = s.BodyBox("A", Vector3(-0.2f, 5, 0));
  Rigidbody& b = s.BodyBox("B", Vector3(0.2f, 5, 0));
  a.SetUseGravity(false);
  b.SetUseGravity(false);
  const auto gap = [&] { return b.transform().Position().x - a.transform().Position().x - 1.0f; };
  float fastest = 0.0f;
  float last = gap();
  for (int i = 0; i < 100; ++i) {
    s.Step();
    fastest = std::max(fastest, (gap() - last) / 0.02f);
    last = gap();
  }
  return {fastest, gap()};
}

}  // namespace

TEST(Depenetration, OverlappingBoxesSeparateNoFasterThanTheLimit) {
  const auto [fastest, gap] = Separate(1.5f);
  EXPECT_LE(fastest, 1.5f * 1.02f);
  EXPECT_GT(fastest, 1.5f * 0.9f);  // the limit is what holds them back
  EXPECT_GT(gap, -0.01f);           // and they do come apart
}

TEST(Depenetration, AHigherLimitLetsThemSeparateFaster) {
  const auto [fastest, gap] = Separate(10.0f);
  EXPECT_GT(fastest, 4.0f);
  EXPECT_GT(gap, -0.01f);
}

TEST(Depenetration, ABodySunkIntoTheFloorRisesNoFasterThanItsOwnLimit) {
  PhysicsScene s;
  s.Floor();
  Rigidbody& box = s.BodyBox("Box", Vector3(0, 0.0f, 0));  // half under the floor
  box.SetMaxDepenetrationVelocity(0.5f);
  float last = box.transform().Position().y;
  float fastest = 0.0f;
  for (int i = 0; i < 150; ++i) {
    s.Step();
    fastest = std::max(fastest, (box.transform().Position().y - last) / 0.02f);
    last = box.transform().Position().y;
  }
  EXPECT_LE(fastest, 0.5f * 1.02f);
  EXPECT_NEAR(last, 0.5f, 0.02f);
}

TEST(Depenetration, BodiesTakeTheirWorldsDefaultWhenTheyEnterIt) {
  PhysicsScene s;
  PhysicsScene other;  // another scene's world keeps its own settings
  SetDefaultLimit(s.world, 1.5f);
  Rigidbody& body = s.BodyBox("Box", Vector3(0, 1, 0));
  Rigidbody& elsewhere = other.BodyBox("Box", Vector3(0, 1, 0));
  SetDefaultLimit(s.world, 7.0f);  // later changes do not reach it
  EXPECT_FLOAT_EQ(body.MaxDepenetrationVelocity(), 1.5f);
  EXPECT_FLOAT_EQ(elsewhere.MaxDepenetrationVelocity(), PhysicsSettings{}.defaultMaxDepenetrationVelocity);
}
