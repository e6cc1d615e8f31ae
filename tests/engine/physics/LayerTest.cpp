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

TEST(Layers, APartOfABodyCollidesByItsOwnLayer) {
  // A crate (its object on layer 0) whose two feet are children: the left one on layer 0,
  // the right one on layer 6, which the floor's layer 7 ignores.
  PhysicsScene s;
  s.world.IgnoreLayerCollision(6, 7);
  s.Floor().SetLayer(7);
  auto& zone = s.StaticBox("Zone", Vector3(1, 0.25f, 0), Vector3(0.5f, 0.5f, 3), true);
  zone.SetLayer(7);
  auto& zoneLog = s.Log(zone);
  GameObject* crate = nullptr;
  GameObject* right = nullptr;
  {
    auto build = s.scene.Build();
    crate = &s.scene.CreateObject("Crate");
    crate->transform().SetPosition(Vector3(0, 0.6f, 0));
    crate->AddComponent<Rigidbody>().SetConstraints(RigidbodyConstraints::FreezeRotation);
    auto& left = s.scene.CreateObject("Left", &crate->transform());
    left.transform().SetLocalPosition(Vector3(-1, 0, 0));
    left.AddComponent<BoxCollider>();
    right = &s.scene.CreateObject("Right", &crate->transform());
    right->transform().SetLocalPosition(Vector3(1, 0, 0));
    right->AddComponent<BoxCollider>();
    right->SetLayer(6);
  }
  auto& crateLog = s.Log(*crate);
  s.Simulate(1.0f);
  EXPECT_NEAR(crate->transform().Position().y, 0.5f, 0.02f);  // held up by its left foot
  EXPECT_EQ(crateLog.entries, std::vector<std::string>{"collision Floor"});
  EXPECT_TRUE(zoneLog.entries.empty());  // the right foot stands in the zone unheard

  // With both feet on the ignored layer the crate falls through, and a character move
  // meets neither foot.
  crate->transform().Find("Left")->gameObject().SetLayer(6);
  CharacterController& walker = s.Controller("Walker", Vector3(1, 0, -3));
  walker.gameObject().SetLayer(7);
  walker.Move(Vector3(0, 0, 6));
  EXPECT_NEAR(walker.transform().Position().z, 3.0f, 1e-4f);
  s.Simulate(1.0f);
  EXPECT_LT(crate->transform().Position().y, -1.0f);
}

TEST(Layers, BodiesOfOneGroupPassThroughEachOtherAndMeetEverythingElse) {
  PhysicsScene s;
  s.Floor();
  // Three boxes dropped onto one another: the top two share a group, the bottom one has none.
  Rigidbody& bottom = s.BodyBox("Bottom", Vector3(0, 0.5f, 0));
  Rigidbody& middle = s.BodyBox("Middle", Vector3(0, 1.6f, 0));
  Rigidbody& top = s.BodyBox("Top", Vector3(0, 2.7f, 0));
  auto& topLog = s.Log(top.gameObject());
  const uint32_t group = s.world.NewCollisionGroup();
  EXPECT_NE(group, 0u);
  EXPECT_NE(s.world.NewCollisionGroup(), group);
  middle.SetCollisionGroup(group);
  top.SetCollisionGroup(group);
  s.Simulate(2.0f);
  EXPECT_NEAR(bottom.transform().Position().y, 0.5f, 0.02f);
  EXPECT_NEAR(middle.transform().Position().y, 1.5f, 0.02f);  // on the bottom box
  EXPECT_NEAR(top.transform().Position().y, 1.5f, 0.05f);     // in the middle one, on the bottom
  EXPECT_EQ(topLog.Count("collision Middle"), 0);
  EXPECT_EQ(topLog.Count("collision Bottom"), 1);

  // Out of the group and dropped again, it lands on the middle box.
  top.SetCollisionGroup(0);
  top.transform().SetPosition(Vector3(0, 3.0f, 0));
  s.Simulate(2.0f);
  EXPECT_NEAR(top.transform().Position().y, 2.5f, 0.02f);
  EXPECT_EQ(topLog.Count("collision Middle"), 1);
}
