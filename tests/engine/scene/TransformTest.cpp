/*
 * Checks how scene objects place themselves in a hierarchy: world values derived from local ones
 * through the parent chain, moves between parents, lookup by path, rotation, and the refusal of
 * bad requests. Tests build small scenes by hand and compare either with numbers worked out on
 * paper or with a second, uncached composition of the same chain. Refused calls are checked twice,
 * by the unchanged state and by the text that a LogCapture collects while it is in scope. One
 * death test covers handles that outlive their object.
 */
#include <gtest/gtest.h>

#include <functional>

#include <glm/gtc/matrix_transform.hpp>

#include "tests/support/VectorAsserts.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

using namespace engine;

using testing_support::ExpectVec;

TEST(Transform, WorldValuesFollowTheParentChain) {
  Scene scene;
  auto& parent = scene.CreateObject("parent");
  parent.transform().SetLocalPosition({10, 0, 0});
  parent.transform().SetLocalEulerAngles({0, 90, 0});
  parent.transform().SetLocalScale(Vector3(2.0f));
  auto& child = scene.CreateObject("child", &parent.transform());
  child.transform().SetLocalPosition({0, 0, 1});
  // Local +z of a parent turned 90° is world +x, scaled by 2.
  ExpectVec(child.transform().Position(), {12, 0, 0});
  // The child has no turn of its own, so its world yaw is the parent's.
  EXPECT_NEAR(child.transform().EulerAngles().y, 90.0f, 1e-3f);
  // The way back undoes the parent in reverse: minus its position leaves {0, 0, -4}, undoing the
  // 90° turn gives {4, 0, 0}, and dividing by the scale 2 gives {2, 0, 0}.
  child.transform().SetPosition({10, 0, -4});
  ExpectVec(child.transform().LocalPosition(), {2, 0, 0});
}

namespace {

// The world placement composed afresh from the local values up the chain.
struct Composed {
  Matrix4 matrix;
  Vector3 position;
  Quaternion rotation;
  Vector3 scale;
};

// Recurses to the root using only local values and Parent(), so no kept world value can leak into
// the expected result. The results are compared with exact equality, so the order of the
// multiplications and the place of the normalize matter: an equivalent formula could differ in the
// last bits.
Composed Compose(const Transform& t) {
  const Matrix4 local = glm::translate(Matrix4(1.0f), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation()) *
                        glm::scale(Matrix4(1.0f), t.LocalScale());
  // A root's values are its local ones untouched; its rotation is not normalized here, unlike
  // those below it.
  if (!t.Parent()) return {local, t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
  const Composed up = Compose(*t.Parent());
  // The position goes through the parent's matrix with w = 1 so that translation counts. Scale is
  // multiplied per component, regardless of rotation: {2, 1, 0.5} over {1.5, 1.5, 1.5} gives {3,
  // 1.5, 0.75}.
  return {up.matrix * local, Vector3(up.matrix * glm::vec4(t.LocalPosition(), 1.0f)),
          glm::normalize(up.rotation * t.LocalRotation()), up.scale * t.LocalScale()};
}

}  // namespace

// World values are kept between reads; every kind of change up the chain is seen by the
// next read of every transform below it, bit for bit what composing the chain gives.
TEST(Transform, KeptWorldValuesFollowEveryChangeUpTheChain) {
  struct Case {
    const char* what;
    // The fourth transform of the chain, d, is not passed in: it must follow changes made one or
    // more levels above it.
    std::function<void(Transform& a, Transform& b, Transform& c, Transform& other)> change;
  };
  const Case cases[] = {
      {"the top moves", [](Transform& a, Transform&, Transform&, Transform&) { a.SetLocalPosition({3, -1, 2}); }},
      {"the middle turns", [](Transform&, Transform& b, Transform&, Transform&) { b.SetLocalEulerAngles({10, 70, 5}); }},
      {"the top scales", [](Transform& a, Transform&, Transform&, Transform&) { a.SetLocalScale({2, 1, 0.5f}); }},
      {"the middle is placed in the world",
       [](Transform&, Transform& b, Transform&, Transform&) { b.SetPositionAndRotation({1, 2, 3}, math::FromEuler({0, 45, 0})); }},
      {"the middle moves under another, keeping its place",
       [](Transform&, Transform& b, Transform&, Transform& other) { b.SetParent(&other, true); }},
      {"the middle moves under another, keeping its local values",
       [](Transform&, Transform& b, Transform&, Transform& other) { b.SetParent(&other, false); }},
      {"the middle goes to the root", [](Transform&, Transform& b, Transform&, Transform&) { b.SetParent(nullptr); }},
      {"the top turns about a point",
       [](Transform& a, Transform&, Transform&, Transform&) { a.RotateAround({1, 0, 0}, {0, 1, 0}, 30.0f); }},
      {"two changes in a row, the lower first",
       [](Transform& a, Transform& b, Transform&, Transform&) {
         // By the time the top turns, everything from b down is already out of date; the next read
         // must still take in both changes.
         b.SetLocalPosition({0, 2, 0});
         a.SetLocalEulerAngles({0, 0, 20});
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // A fresh scene for each case, so that one change never builds on another.
    Scene scene;
    Transform& a = scene.CreateObject("a").transform();
    Transform& b = scene.CreateObject("b", &a).transform();
    Transform& c = scene.CreateObject("c", &b).transform();
    Transform& d = scene.CreateObject("d", &c).transform();
    Transform& other = scene.CreateObject("other").transform();
    a.SetLocalPosition({1, 0, 0});
    a.SetLocalEulerAngles({0, 30, 0});
    b.SetLocalPosition({0, 0.5f, 2});
    b.SetLocalScale({1.5f, 1.5f, 1.5f});
    c.SetLocalEulerAngles({15, 0, 0});
    d.SetLocalPosition({0.25f, 0, -1});
    other.SetLocalPosition({-4, 0, 7});
    other.SetLocalEulerAngles({0, 200, 0});
    // Read everything once, so that the values are kept, then change.
    for (const Transform* t : {&a, &b, &c, &d}) (void)t->WorldToLocalMatrix();
    k.change(a, b, c, other);
    for (const Transform* t : {&a, &b, &c, &d}) {
      // Composed after the change, from whatever local values it left. This proves that world and
      // local values agree, not that a move kept its place; SetParentKeepsWorldOrLocalPlacement
      // checks that.
      const Composed want = Compose(*t);
      EXPECT_EQ(t->LocalToWorldMatrix(), want.matrix) << t->gameObject().Name();
      // Exact equality asks for the inverse of the whole matrix; a product of the parts' inverses
      // could round differently.
      EXPECT_EQ(t->WorldToLocalMatrix(), glm::inverse(want.matrix)) << t->gameObject().Name();
      EXPECT_EQ(t->Position(), want.position) << t->gameObject().Name();
      EXPECT_EQ(t->Rotation(), want.rotation) << t->gameObject().Name();
      EXPECT_EQ(t->LossyScale(), want.scale) << t->gameObject().Name();
    }
  }
}

TEST(Transform, SetParentKeepsWorldOrLocalPlacement) {
  Scene scene;
  auto& parent = scene.CreateObject("parent");
  parent.transform().SetLocalPosition({5, 0, 0});
  parent.transform().SetLocalScale({2, 2, 2});
  auto& a = scene.CreateObject("a");
  a.transform().SetLocalPosition({1, 2, 3});
  auto& b = scene.CreateObject("b");
  b.transform().SetLocalPosition({1, 2, 3});

  // Keeping the world placement rewrites the local one: scale 1 under a parent of scale 2 becomes
  // 0.5.
  a.transform().SetParent(&parent.transform(), true);
  ExpectVec(a.transform().Position(), {1, 2, 3});
  ExpectVec(a.transform().LocalScale(), {0.5f, 0.5f, 0.5f});
  b.transform().SetParent(&parent.transform(), false);
  ExpectVec(b.transform().LocalPosition(), {1, 2, 3});
  // With the local values kept, the world position is 5 + 2·1, 2·2, 2·3.
  ExpectVec(b.transform().Position(), {7, 4, 6});
  EXPECT_EQ(parent.transform().ChildCount(), 2);
  EXPECT_EQ(parent.transform().GetChild(1), &b.transform());
  b.transform().SetParent(nullptr);
  EXPECT_EQ(parent.transform().ChildCount(), 1);
  // An object that leaves its parent joins the end of the root list.
  EXPECT_EQ(scene.Roots().back(), &b.transform());
}

TEST(Transform, FindWalksSlashPathsAndDescendantsAreInHierarchyOrder) {
  Scene scene;
  auto& root = scene.CreateObject("root");
  auto& body = scene.CreateObject("Body", &root.transform());
  auto& arm = scene.CreateObject("Arm", &body.transform());
  auto& hand = scene.CreateObject("Hand", &arm.transform());
  auto& leg = scene.CreateObject("Leg", &body.transform());
  auto& tail = scene.CreateObject("Tail", &root.transform());
  hand.SetActive(false);  // inactive objects are still found by name

  EXPECT_EQ(root.transform().Find("Body/Arm/Hand"), &hand.transform());
  EXPECT_EQ(root.transform().Find("Body/Leg"), &leg.transform());
  EXPECT_EQ(root.transform().Find("Arm"), nullptr);  // not a direct child
  EXPECT_EQ(root.transform().Find("Body/Nope"), nullptr);

  std::vector<std::string> names;
  // The list starts with the transform itself and goes depth first, so Arm's whole subtree comes
  // before its sibling Leg.
  for (Transform* t : root.transform().Descendants()) names.push_back(t->gameObject().Name());
  EXPECT_EQ(names, (std::vector<std::string>{"root", "Body", "Arm", "Hand", "Leg", "Tail"}));
  (void)tail;
}

TEST(Transform, RotateAroundAWorldAxisThroughAPointMovesAndTurns) {
  Scene scene;
  auto& go = scene.CreateObject("go");
  go.transform().SetPosition({1, 0, 0});
  go.transform().RotateAround({0, 0, 0}, math::kUp, 90.0f);
  // +x turned a positive quarter about +y goes to −z.
  ExpectVec(go.transform().Position(), {0, 0, -1});
  // The object's own orientation turns by the same angle as its offset from the point.
  EXPECT_NEAR(go.transform().EulerAngles().y, 90.0f, 1e-3f);
}

TEST(Transform, RotateByEulerTurnsAboutOwnAxes) {
  Scene scene;
  auto& go = scene.CreateObject("go");
  go.transform().SetLocalEulerAngles({0, 90, 0});
  go.transform().SetPosition({3, 0, 0});
  go.transform().Rotate({0, 90, 0});
  // The sign matters: −180 would be the same turn but fail here.
  EXPECT_NEAR(go.transform().LocalEulerAngles().y, 180.0f, 1e-3f);
  ExpectVec(go.transform().Position(), {3, 0, 0});
}

TEST(Transform, OutOfRangeRequestsAreReportedAndChangeNothing) {
  Scene scene;
  GameObject& parent = scene.CreateObject("parent");
  scene.CreateObject("only", &parent.transform());
  // Must exist before the bad calls, since their errors are counted below.
  LogCapture log;
  EXPECT_EQ(parent.transform().GetChild(1), nullptr);
  EXPECT_EQ(parent.transform().GetChild(-1), nullptr);
  parent.SetLayer(32);
  parent.SetLayer(-1);
  EXPECT_EQ(parent.Layer(), 0);
  // One error for each refused call: two child indices and two layers, just past either end.
  ASSERT_EQ(log.ErrorLines().size(), 4u);
  EXPECT_TRUE(log.HasError("\"parent\" has no child 1 (it has 1)"));
  EXPECT_TRUE(log.HasError("layer 32 is outside 0 to 31"));
}

TEST(RefDeathTest, DereferencingADestroyedObjectIsReportedAndStops) {
  Scene scene;
  GameObject& gone = scene.CreateObject("gone");
  Ref<GameObject> handle(&gone);
  Ref<Transform> transform(&gone.transform());
  // From here on the reference `gone` dangles; only the handles may be used.
  scene.DestroyImmediate(gone);
  EXPECT_FALSE(handle);
  EXPECT_EQ(handle.Get(), nullptr);
  EXPECT_DEATH_IF_SUPPORTED((void)handle->Name(), "a handle to a destroyed or missing .*GameObject");
  // The transform goes with its object, so a handle to it is caught too.
  EXPECT_DEATH_IF_SUPPORTED((void)transform->Position(), "test the handle");
}

TEST(Transform, MovesThatWouldBreakTheHierarchyAreRefused) {
  Scene scene, elsewhere;
  GameObject& root = scene.CreateObject("root");
  GameObject& child = scene.CreateObject("child", &root.transform());
  GameObject& tmpl = scene.CreateTemplate("tmpl");
  GameObject& stranger = elsewhere.CreateObject("stranger");
  struct Case {
    Transform* moved;
    Transform* parent;
    const char* why;
  };
  const Case cases[] = {
      {&root.transform(), &root.transform(), "under itself or its own descendant"},
      {&root.transform(), &child.transform(), "under itself or its own descendant"},
      {&child.transform(), &stranger.transform(), "belongs to another scene"},
      {&child.transform(), &tmpl.transform(), "do not mix"},
      {&tmpl.transform(), &root.transform(), "do not mix"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Transform* before = c.moved->Parent();
    // One capture per case, so a message from an earlier case cannot satisfy this one.
    LogCapture log;
    c.moved->SetParent(c.parent);
    EXPECT_EQ(c.moved->Parent(), before);
    EXPECT_TRUE(log.HasError(c.why));
  }
  // Only "root" counts: the template is not listed among the scene's roots.
  EXPECT_EQ(scene.Roots().size(), 1u);
  EXPECT_EQ(root.transform().ChildCount(), 1);
  LogCapture log;
  // The template is still created, but without the live parent asked for.
  EXPECT_EQ(scene.CreateTemplate("loose", &root.transform()).transform().Parent(), nullptr);
  EXPECT_TRUE(log.HasError("is a live object, not a template"));
}
