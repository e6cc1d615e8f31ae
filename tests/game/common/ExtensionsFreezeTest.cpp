/*
 * Moves a few bodies in a small scene and checks what the freeze helpers do to their speed, spin
 * and constraints. Each test runs one frame first, so the bodies are live before they are frozen.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "game/common/Extensions.h"

using engine::Rigidbody;
using engine::RigidbodyConstraints;
using engine::Vector3;

namespace {

// The result of Build() is held until the return, so the whole object is put together while it
// lives. The upward speed of 1 matters later: a falling body can only come from a stop.
Rigidbody& MovingBody(engine::Scene& scene, const char* name, engine::Transform* parent = nullptr) {
  auto build = scene.Build();
  auto& object = scene.CreateObject(name, parent);
  object.transform().SetPosition(Vector3(0, 10, 0));
  object.AddComponent<engine::BoxCollider>();
  auto& body = object.AddComponent<Rigidbody>();
  body.SetVelocity(Vector3(3, 1, -2));
  body.SetAngularVelocity(Vector3(0, 2, 0));
  return body;
}

}  // namespace

TEST(ExtensionsFreeze, OnceStopsTheBodyAndPutsItsConstraintsAndSpinBack) {
  engine::Scene scene;
  Rigidbody& body = MovingBody(scene, "Body");
  body.SetConstraints(RigidbodyConstraints::FreezeRotationX);
  scene.Frame(0.02f);
  // Read after the frame, so the comparison is with the spin just before the freeze and not with
  // the value set at creation.
  const Vector3 spin = body.AngularVelocity();
  Helper::Extensions::Freeze(body);
  EXPECT_EQ(body.Velocity(), Vector3(0.0f));
  EXPECT_EQ(body.Constraints(), RigidbodyConstraints::FreezeRotationX);
  EXPECT_EQ(body.AngularVelocity(), spin);
  scene.Frame(0.02f);
  EXPECT_LT(body.Velocity().y, 0.0f);  // free again: gravity takes it
}

TEST(ExtensionsFreeze, NotOnceLeavesItFrozen) {
  engine::Scene scene;
  Rigidbody& body = MovingBody(scene, "Body");
  scene.Frame(0.02f);
  const Vector3 at = body.transform().Position();
  Helper::Extensions::Freeze(body, false);
  EXPECT_EQ(body.Constraints(), RigidbodyConstraints::FreezeAll);
  scene.Simulate(0.5f);
  EXPECT_EQ(body.transform().Position(), at);
}

TEST(ExtensionsFreeze, ChildrenStopsEveryBodyOnActiveObjects) {
  engine::Scene scene;
  Rigidbody& root = MovingBody(scene, "Root");
  Rigidbody& child = MovingBody(scene, "Child", &root.transform());
  Rigidbody& hidden = MovingBody(scene, "Hidden", &root.transform());
  // Switched off before the first frame, so gravity never changes its speed and the exact
  // comparison below holds.
  hidden.gameObject().SetActive(false);
  scene.Frame(0.02f);
  Helper::Extensions::FreezeChildren(root.transform());
  EXPECT_EQ(root.Velocity(), Vector3(0.0f));
  EXPECT_EQ(child.Velocity(), Vector3(0.0f));
  EXPECT_EQ(hidden.Velocity(), Vector3(3, 1, -2));
}
