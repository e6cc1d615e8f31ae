#include <gtest/gtest.h>

#include "engine/physics/LayerMatrix.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsScene;

TEST(Layers, MasksTakeTheLayerModuloThirtyTwo) {
  struct Case {
    int layer;
    uint32_t bits;
    bool contains;
  };
  const Case cases[] = {
      {0, 1u, true},           {9, 1u << 9, true},   {9, 1u << 8, false},
      {31, 1u << 31, true},    {32, 1u, true},       {41, 1u << 9, true},
      {-1, 1u << 31, true},    {3, 0u, false},       {5, ~0u, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LayerMask{c.bits}.Contains(c.layer), c.contains) << c.layer << " in " << c.bits;
  }
}

TEST(Layers, TheMatrixIsSymmetricAndStartsAllColliding) {
  LayerMatrix m;
  EXPECT_TRUE(m.Collides(0, 31));
  m.Set(3, 7, false);
  EXPECT_FALSE(m.Collides(3, 7));
  EXPECT_FALSE(m.Collides(7, 3));
  EXPECT_FALSE(m.Collides(35, 7));  // layers wrap as masks do
  EXPECT_TRUE(m.Collides(3, 8));
  m.SetRow(4, LayerMask{(1u << 4) | (1u << 9)});
  EXPECT_EQ(m.Row(4).bits, (1u << 4) | (1u << 9));
  EXPECT_FALSE(m.Collides(0, 4));
  EXPECT_TRUE(m.Collides(9, 4));
  EXPECT_EQ(m.Row(0).bits, ~(1u << 4));
}

TEST(Layers, IgnoredPairsNeitherTouchNorRaiseContactsNorBlockMoves) {
  PhysicsScene s;
  auto& floor = s.Floor();
  floor.SetLayer(1);
  auto& zone = s.StaticBox("Zone", Vector3(0, 1, 3), Vector3(2), true);
  zone.SetLayer(2);
  auto& zoneLog = s.Log(zone);
  auto& wall = s.StaticBox("Wall", Vector3(0, 1, 6), Vector3(4, 2, 0.5f));
  wall.SetLayer(2);
  s.world.IgnoreLayerCollision(4, 2);

  CharacterController& ghost = s.Controller("Ghost", Vector3(0, 0, 0));
  ghost.gameObject().SetLayer(4);
  for (int i = 0; i < 100; ++i) {
    ghost.Move(Vector3(0, 0, 0.1f));
    s.Step();
  }
  EXPECT_GT(ghost.transform().Position().z, 9.9f);  // through the wall
  EXPECT_TRUE(zoneLog.entries.empty());

  Rigidbody& box = s.BodyBox("Box", Vector3(5, 0.5f, 0));
  s.Simulate(0.5f);
  EXPECT_NEAR(box.transform().Position().y, 0.5f, 0.02f);  // rests on the floor
  s.world.IgnoreLayerCollision(0, 1);  // the matrix changes under a resting pair
  s.Simulate(0.5f);
  EXPECT_LT(box.transform().Position().y, -0.5f);  // and it drops through
}

TEST(Layers, ALayerChangedAtRunTimeIsFilteredAgain) {
  PhysicsScene s;
  s.world.IgnoreLayerCollision(6, 0);
  s.Floor();
  Rigidbody& box = s.BodyBox("Box", Vector3(0, 0.5f, 0));
  s.Simulate(0.5f);
  EXPECT_NEAR(box.transform().Position().y, 0.5f, 0.02f);
  box.gameObject().SetLayer(6);
  s.Simulate(0.5f);
  EXPECT_LT(box.transform().Position().y, -0.5f);
}
