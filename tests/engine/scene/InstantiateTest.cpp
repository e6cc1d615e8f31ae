/*
 * Checks how a scene turns a template into live objects: what the copy keeps, where it stands, and
 * when its behaviours wake and start. Linker and Slot name their copied members through Fields,
 * and Linker counts its own Awake calls. The first test wires references on a template,
 * instantiates it and compares pointers on the copy; the other two place copies under a parent, a
 * scaled one and then an inactive one.
 */
#include <gtest/gtest.h>

#include "engine/scene/FieldVisitor.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Has its own Fields so that a reference buried in a vector element is visited, and remapped, like
// a direct one.
struct Slot {
  Ref<GameObject> obj;
  int weight = 0;
  void Fields(FieldVisitor& v) {
    v("obj", obj);
    v("weight", weight);
  }
};

class Linker final : public Behaviour {
  ENGINE_COMPONENT(Linker)
 public:
  Ref<Transform> inside;      // points into the copied hierarchy
  Ref<GameObject> outside;    // points elsewhere
  Ref<Linker> peer;           // a component in the copy
  std::vector<Slot> slots;
  float speed = 1.0f;
  int awakeCount = 0;         // not a field: a copy starts at 0
  void Fields(FieldVisitor& v) override {
    v("inside", inside);
    v("outside", outside);
    v("peer", peer);
    v("slots", slots);
    v("speed", speed);
  }
  void Awake() override { ++awakeCount; }
};

}  // namespace

TEST(Instantiate, CopyHasItsOwnHierarchyWithReferencesRemapped) {
  Scene scene;
  GameObject* outside = nullptr;
  GameObject* tmpl = nullptr;
  scene.Load([&](Scene& s) {
    outside = &s.CreateObject("elsewhere");
    tmpl = &s.CreateTemplate("Piece");
    tmpl->SetTag("Static");
    tmpl->SetLayer(9);
    auto& hand = s.CreateTemplate("hand", &tmpl->transform());
    auto& rootLinker = tmpl->AddComponent<Linker>();
    auto& handLinker = hand.AddComponent<Linker>();
    rootLinker.inside = &hand.transform();
    rootLinker.outside = outside;
    rootLinker.peer = &handLinker;
    // One slot points into the hierarchy and one out of it: the first must become the copy's own
    // hand, the second must still be the same object.
    rootLinker.slots = {{&hand, 2}, {outside, 3}};
    rootLinker.speed = 4.5f;
    hand.SetActive(false);
  });

  auto& copy = scene.Instantiate(*tmpl);
  EXPECT_EQ(copy.Name(), "Piece (Clone)");
  EXPECT_EQ(copy.Tag(), "Static");
  EXPECT_EQ(copy.Layer(), 9);
  EXPECT_FALSE(copy.IsTemplate());
  // Only the root's name gains the suffix, so the child is still found as "hand".
  Transform* hand = copy.transform().Find("hand");
  ASSERT_NE(hand, nullptr);
  EXPECT_FALSE(hand->gameObject().ActiveSelf());

  auto* linker = copy.GetComponent<Linker>();
  ASSERT_NE(linker, nullptr);
  EXPECT_EQ(linker->inside.Get(), hand);
  EXPECT_EQ(linker->outside.Get(), outside);
  EXPECT_EQ(linker->peer.Get(), hand->gameObject().GetComponent<Linker>());
  ASSERT_EQ(linker->slots.size(), 2u);
  EXPECT_EQ(linker->slots[0].obj.Get(), &hand->gameObject());
  EXPECT_EQ(linker->slots[1].obj.Get(), outside);
  EXPECT_EQ(linker->slots[1].weight, 3);
  EXPECT_FLOAT_EQ(linker->speed, 4.5f);
  // No frame has run yet, so Awake must have been called within Instantiate, and once only.
  EXPECT_EQ(linker->awakeCount, 1);
  // The template itself is untouched and never woken.
  EXPECT_EQ(tmpl->GetComponent<Linker>()->awakeCount, 0);
  EXPECT_EQ(tmpl->transform().ChildCount(), 1);
}

TEST(Instantiate, PlacementUnderAParentLocalOrWorld) {
  Scene scene;
  auto& tmpl = scene.CreateTemplate("t");
  tmpl.transform().SetLocalPosition({1, 0, 0});
  tmpl.transform().SetLocalScale({2, 2, 2});
  auto& parent = scene.CreateObject("parent");
  parent.transform().SetLocalPosition({10, 0, 0});
  parent.transform().SetLocalScale({0.5f, 0.5f, 0.5f});

  // The template's local position is kept, so the parent's scale applies to it: 10 + 0.5 * 1 =
  // 10.5.
  auto& local = scene.Instantiate(tmpl, &parent.transform());
  EXPECT_FLOAT_EQ(local.transform().LocalPosition().x, 1.0f);
  EXPECT_FLOAT_EQ(local.transform().Position().x, 10.5f);

  // With true the template's values hold in world space, which under this parent takes a local x
  // of (1 - 10) / 0.5 = -18 and a local scale of 2 / 0.5 = 4.
  auto& world = scene.Instantiate(tmpl, &parent.transform(), true);
  EXPECT_FLOAT_EQ(world.transform().Position().x, 1.0f);
  EXPECT_FLOAT_EQ(world.transform().LossyScale().x, 2.0f);

  auto& placed = scene.Instantiate(tmpl, Vector3{0, 5, 0}, math::Identity());
  EXPECT_FLOAT_EQ(placed.transform().Position().y, 5.0f);
  EXPECT_EQ(placed.transform().Parent(), nullptr);
}

TEST(Instantiate, ACopyOfALiveObjectUnderAnInactiveParentWakesButDoesNotStart) {
  Scene scene;
  auto& parent = scene.CreateObject("parent");
  parent.SetActive(false);
  auto& tmpl = scene.CreateTemplate("t");
  tmpl.AddComponent<Linker>();
  auto& copy = scene.Instantiate(tmpl, &parent.transform());
  auto* linker = copy.GetComponent<Linker>();
  EXPECT_EQ(linker->awakeCount, 1);
  // A frame under the inactive parent must not start the behaviour; the start comes with the first
  // frame after the parent is activated.
  scene.Frame(0.02f);
  EXPECT_FALSE(linker->HasStarted());
  parent.SetActive(true);
  scene.Frame(0.02f);
  EXPECT_TRUE(linker->HasStarted());
}
