/*
 * Checks ray and overlap queries against small hand-built scenes. Each test creates its boxes
 * through the fixture, calls SyncTransforms because no step runs before the queries, then compares
 * the objects found by name. Layers and trigger boxes are arranged so that changing the mask or
 * the trigger option changes the answer.
 */
#include <gtest/gtest.h>

#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsScene;

namespace {

std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
  std::vector<std::string> names;
  for (Collider* c : colliders) names.push_back(c->gameObject().Name());
  return names;
}

}  // namespace

TEST(Queries, RaysFindTheNearestColliderOnTheMask) {
  PhysicsScene s;
  auto& floor = s.Floor();
  floor.SetLayer(1);
  Rigidbody& crate = s.BodyBox("Crate", Vector3(0, 0.5f, 0));
  crate.gameObject().SetLayer(2);
  s.StaticBox("Mist", Vector3(0, 2, 0), Vector3(2), true).SetLayer(2);
  s.world.SyncTransforms();

  RaycastHit hit;
  // The direction has length 2, yet the distance comes back in world units: from y = 5 to the
  // crate's top at y = 1 is 4, not 2. Mist spans y = 1 to 3 but is a trigger, so the default query
  // passes through it.
  ASSERT_TRUE(s.world.Raycast(Vector3(0, 5, 0), Vector3(0, -2, 0), hit));
  EXPECT_EQ(hit.collider->gameObject().Name(), "Crate");
  EXPECT_EQ(hit.rigidbody, &crate);
  EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);

  ASSERT_TRUE(s.world.Raycast(Vector3(0, 5, 0), Vector3(0, -1, 0), hit, 100.0f, LayerMask{1u << 1}));
  EXPECT_EQ(hit.collider->gameObject().Name(), "Floor");
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);

  ASSERT_TRUE(s.world.Raycast(Vector3(0, 5, 0), Vector3(0, -1, 0), hit, 100.0f,
                              PhysicsWorld::kAllLayers, QueryTriggers::Collide));
  EXPECT_EQ(hit.collider->gameObject().Name(), "Mist");
  // A reach of 3 ends at y = 2, short of the crate's top at 1.
  EXPECT_FALSE(s.world.Raycast(Vector3(0, 5, 0), Vector3(0, -1, 0), hit, 3.0f));
}

TEST(Queries, OverlapsListWhatTheShapeTouchesInIdOrder) {
  PhysicsScene s;
  s.Floor();
  s.StaticBox("Near", Vector3(1, 0.5f, 0));
  s.StaticBox("Far", Vector3(6, 0.5f, 0));
  s.StaticBox("Zone", Vector3(0, 0.5f, 1), Vector3(1), true);
  s.BodyBox("Body", Vector3(-1, 0.5f, 0)).gameObject().SetLayer(3);
  s.world.SyncTransforms();

  std::vector<Collider*> found;
  // The floor is 1.2 below the centre, outside the radius of 1.
  s.world.OverlapSphere(Vector3(0, 1.2f, 0), 1.0f, found);
  EXPECT_EQ(Names(found), (std::vector<std::string>{"Near", "Body"}));
  // The list is replaced, not appended to: Body from the first query is gone.
  s.world.OverlapSphere(Vector3(0, 1.2f, 0), 1.0f, found, LayerMask{~(1u << 3)}, QueryTriggers::Collide);
  EXPECT_EQ(Names(found), (std::vector<std::string>{"Near", "Zone"}));
  // The second vector holds half extents: x runs from -7 to 7 and so reaches Far at 5.5.
  s.world.OverlapBox(Vector3(0, 0.05f, 0), Vector3(7, 0.1f, 0.1f), math::Identity(), found);
  EXPECT_EQ(Names(found), (std::vector<std::string>{"Floor", "Near", "Far", "Body"}));
}
