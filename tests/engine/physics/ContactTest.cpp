/*
 * Checks when contact hooks fire, and what they are told, by building small scenes, stepping them
 * and comparing what the logs collected. A log entry is the kind of contact followed by the other
 * object's name, such as "trigger Runner", so comparing a whole list also proves that nothing else
 * was heard. Logs go on before the steps they should hear, since a late one gets no old contacts.
 * Most tests use the PhysicsScene fixture; the reload test drives a Scene directly, because its
 * content must come from a Load function that can run again.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/BoxCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::ContactLog;
using physics_test::PhysicsScene;

namespace {

// Destroys whatever enters its trigger.
class Shredder final : public Behaviour {
  ENGINE_COMPONENT(Shredder)
 public:
  // The object is destroyed inside the hook, not at the end of the frame, so `other` must not be
  // touched after this call.
  void OnTriggerEnter(Collider& other) override { scene().DestroyImmediate(other.gameObject()); }
};

}  // namespace

TEST(Contacts, TriggerBeginsOncePerEntryAndAgainAfterLeaving) {
  PhysicsScene s;
  // The gate is 0.2 thick and the runner 1 deep, so they overlap while the runner's z is within
  // 0.1 + 0.5 = 0.6 of zero.
  auto& gate = s.StaticBox("Gate", Vector3(0, 1, 0), Vector3(2, 2, 0.2f), true);
  auto& gateLog = s.Log(gate);
  Rigidbody& runner = s.BodyBox("Runner", Vector3(0, 1, -3), Vector3(1), true);
  auto& runnerLog = s.Log(runner.gameObject());

  // Takes one physics step after each small move, so the world sees every position on the way. A
  // single jump from one side to the other would never overlap the gate.
  const auto walk = [&](float dz, int steps) {
    for (int i = 0; i < steps; ++i) {
      Transform& t = runner.transform();
      t.SetPosition(t.Position() + Vector3(0, 0, dz));
      s.Step();
    }
  };
  // 60 moves of 0.1 carry the runner from z = -3 to about z = 3, well clear on the far side.
  walk(0.1f, 60);  // through the gate: overlapping for about a dozen steps
  EXPECT_EQ(gateLog.entries, std::vector<std::string>{"trigger Runner"});
  EXPECT_EQ(runnerLog.entries, std::vector<std::string>{"trigger Gate"});
  walk(0.0f, 20);  // standing clear of it
  walk(-0.1f, 60);  // back through
  // One entry for each crossing: the steps spent inside add none, and neither does leaving.
  EXPECT_EQ(gateLog.Count("trigger Runner"), 2);
  EXPECT_EQ(runnerLog.Count("trigger Gate"), 2);
}

TEST(Contacts, APairBeginsAgainAfterEitherSideLeftTheWorld) {
  // `leave` takes one side of the pair out of the world without moving it, and `come_back` undoes
  // exactly that.
  struct Case {
    const char* name;
    std::function<void(GameObject& gate, GameObject& runner)> leave;
    std::function<void(GameObject& gate, GameObject& runner)> come_back;
  };
  // The case lambdas capture this helper by reference, so it has to be declared before `cases` and
  // outlive it.
  const auto collider = [](GameObject& o) { return o.GetComponent<Collider>(); };
  const std::vector<Case> cases = {
      {"trigger disabled", [&](GameObject& g, GameObject&) { collider(g)->SetEnabled(false); },
       [&](GameObject& g, GameObject&) { collider(g)->SetEnabled(true); }},
      {"mover's collider disabled", [&](GameObject&, GameObject& r) { collider(r)->SetEnabled(false); },
       [&](GameObject&, GameObject& r) { collider(r)->SetEnabled(true); }},
      {"mover deactivated", [](GameObject&, GameObject& r) { r.SetActive(false); },
       [](GameObject&, GameObject& r) { r.SetActive(true); }},
  };
  for (const Case& c : cases) {
    // Each case runs twice, in a fresh scene each time, so no contact carries over from the run
    // before.
    for (const bool sameFrame : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (sameFrame ? ", back in the same frame" : ""));
      PhysicsScene s;
      auto& gate = s.StaticBox("Gate", Vector3(0, 1, 0), Vector3(2), true);
      auto& log = s.Log(gate);
      // The runner sits at the gate's centre and never moves, so only `leave` can end the overlap.
      Rigidbody& runner = s.BodyBox("Runner", Vector3(0, 1, 0), Vector3(1), true);
      s.Step(3);
      ASSERT_EQ(log.Count("trigger Runner"), 1);
      c.leave(gate, runner.gameObject());
      // In the same-frame run no step falls between leaving and returning. The pair overlaps in
      // the step before and in the step after, yet it must still count as a new beginning.
      if (!sameFrame) s.Step(2);
      c.come_back(gate, runner.gameObject());
      s.Step(3);
      EXPECT_EQ(log.Count("trigger Runner"), 2);
    }
  }
}

TEST(Contacts, CollisionBeginsOnceOnBothSidesWithTheOtherSide) {
  PhysicsScene s;
  auto& floor = s.Floor();
  // The two sides get different layers, 3 and 5, so the checks below can tell whether each side
  // was given the other's layer or its own.
  floor.SetLayer(3);
  auto& floorLog = s.Log(floor);
  Rigidbody& box = s.BodyBox("Box", Vector3(0, 2, 0));
  box.gameObject().SetLayer(5);
  auto& boxLog = s.Log(box.gameObject());

  s.Simulate(3.0f);  // falls, lands, rests
  EXPECT_EQ(boxLog.entries, std::vector<std::string>{"collision Floor"});
  EXPECT_EQ(floorLog.entries, std::vector<std::string>{"collision Box"});
  // An assert rather than an expect, because the next line indexes the list.
  ASSERT_EQ(boxLog.collisions.size(), 1u);
  const Collision& heard = boxLog.collisions[0];
  EXPECT_EQ(heard.layer, 3);
  // The floor has no rigidbody, so the box is told of none, while the floor is handed the box's
  // body below.
  EXPECT_EQ(heard.rigidbody, nullptr);
  EXPECT_NEAR(heard.normal.y, 1.0f, 1e-3f);  // from the floor toward the box
  EXPECT_NEAR(heard.point.y, 0.0f, 0.05f);
  EXPECT_LE(heard.relativeVelocity.y, 0.0f);  // the box was coming down
  const Collision& felt = floorLog.collisions[0];
  EXPECT_EQ(felt.layer, 5);
  EXPECT_EQ(felt.rigidbody, &box);
  // The normal is turned round for the other listener: each side gets it pointing toward itself,
  // so the floor sees -1 where the box saw +1.
  EXPECT_NEAR(felt.normal.y, -1.0f, 1e-3f);
}

TEST(Contacts, NeedABodyOrAControllerAndADynamicBodyUnlessATriggerIsInvolved) {
  PhysicsScene s;
  s.Floor();
  // The zone reaches 1.5 from its centre along x, so it holds the crate but not the pusher waiting
  // at x = 5.
  auto& staticTrigger = s.StaticBox("Zone", Vector3(0, 0.5f, 0), Vector3(3), true);
  auto& zoneLog = s.Log(staticTrigger);
  auto& crate = s.StaticBox("Crate", Vector3(0, 0.5f, 0));  // static inside a static trigger
  auto& crateLog = s.Log(crate);
  Rigidbody& pusher = s.BodyBox("Pusher", Vector3(5, 0.5f, 0), Vector3(1), true);
  auto& pusherLog = s.Log(pusher.gameObject());
  s.Step(5);
  // A kinematic body resting on the static floor raises nothing; neither does static in static.
  EXPECT_TRUE(zoneLog.entries.empty());
  EXPECT_TRUE(crateLog.entries.empty());
  EXPECT_TRUE(pusherLog.entries.empty());

  // The ball's underside starts at 1.1, just 0.1 above the pusher's top, so 20 steps of 0.02 s are
  // plenty for it to land. It is dynamic, which is what lets the kinematic pusher hear a collision
  // at last.
  Rigidbody& ball = s.BodyBox("Ball", Vector3(5, 1.6f, 0), Vector3(1));  // lands on the pusher
  s.Step(20);
  EXPECT_EQ(pusherLog.Count("collision Ball"), 1);
  EXPECT_EQ(s.Log(ball.gameObject()).entries.size(), 0u);  // a log added late hears nothing old
  pusher.transform().SetPosition(Vector3(0, 0.5f, 0));  // into the zone, onto the crate
  s.Step(2);
  EXPECT_EQ(zoneLog.entries, std::vector<std::string>{"trigger Pusher"});
  // The pusher now fills the same space as the crate, but kinematic against static raises no
  // collision. The zone hears the pusher because a trigger needs only a body, not a dynamic one.
  EXPECT_TRUE(crateLog.entries.empty());
}

TEST(Contacts, CollidersOnChildrenBelongToTheBodyAndItsObjectHearsThem) {
  PhysicsScene s;
  s.Floor();
  GameObject* crate = nullptr;
  GameObject* lid = nullptr;
  {
    auto build = s.scene.Build();
    crate = &s.scene.CreateObject("Crate");
    crate->transform().SetPosition(Vector3(0, 3, 0));
    // The crate has a body but no collider of its own; its shapes are on the two children.
    crate->AddComponent<Rigidbody>();
    lid = &s.scene.CreateObject("Lid", &crate->transform());
    lid->transform().SetLocalPosition(Vector3(0, 0.5f, 0));
    lid->AddComponent<BoxCollider>().SetSize(Vector3(1, 0.2f, 1));
    auto& side = s.scene.CreateObject("Side", &crate->transform());
    side.AddComponent<BoxCollider>().SetSize(Vector3(1, 1, 0.2f));
  }
  auto& crateLog = s.Log(*crate);
  auto& lidLog = s.Log(*lid);
  auto& sideLog = s.Log(crate->transform().Find("Side")->gameObject());
  EXPECT_EQ(lid->GetComponent<Collider>()->AttachedRigidbody(), crate->GetComponent<Rigidbody>());
  s.Simulate(3.0f);
  // The side lands; the lid, 0.4 above, never touches the floor.
  EXPECT_EQ(crateLog.entries, std::vector<std::string>{"collision Floor"});
  EXPECT_TRUE(lidLog.entries.empty());
  EXPECT_EQ(sideLog.entries, std::vector<std::string>{"collision Floor"});  // the part that touched
  // The side is 1 high and centred on the crate, so it rests with the crate at 0.5, and the lid's
  // local 0.5 puts it at 1.0.
  EXPECT_NEAR(crate->transform().Position().y, 0.5f, 0.05f);
  EXPECT_NEAR(lid->transform().Position().y, 1.0f, 0.05f);  // carried along as one body
}

TEST(Contacts, HooksMayDestroyTheOtherSide) {
  PhysicsScene s;
  auto& gate = s.StaticBox("Gate", Vector3(0, 1, 0), Vector3(4, 2, 0.5f), true);
  gate.AddComponent<Shredder>();
  // Both start at z = -2, clear of the gate, and stand 2 apart in x, so neither touches the other.
  Rigidbody& first = s.BodyBox("First", Vector3(-1, 1, -2), Vector3(1), true);
  Rigidbody& second = s.BodyBox("Second", Vector3(1, 1, -2), Vector3(1), true);
  // `first` and `second` dangle once the hook has run, so the checks afterwards go through these
  // refs, which turn false when their object is gone.
  Ref<GameObject> firstRef(&first.gameObject());
  Ref<GameObject> secondRef(&second.gameObject());
  first.transform().SetPosition(Vector3(-1, 1, 0));
  second.transform().SetPosition(Vector3(1, 1, 0));
  s.Step();  // both enter in the same step; the gate destroys both while hearing them
  EXPECT_FALSE(firstRef);
  EXPECT_FALSE(secondRef);
  s.Step(3);
  // The gate's own collider is the one left; the destroyed boxes left none behind.
  EXPECT_EQ(s.world.ColliderCount(), 1u);
}

TEST(Contacts, TheWorldSurvivesAReloadAndContactsBeginAgain) {
  Scene scene;
  PhysicsWorld& world = PhysicsWorld::Of(scene);
  // Set outside the load function, so a reload that lost it would have nothing to put it back.
  world.IgnoreLayerCollision(4, 5);
  ContactLog* log = nullptr;
  scene.Load([&](Scene& s) {
    auto& floor = s.CreateObject("Floor");
    floor.transform().SetPosition(Vector3(0, -0.5f, 0));
    floor.AddComponent<BoxCollider>().SetSize(Vector3(20, 1, 20));
    auto& box = s.CreateObject("Box");
    box.transform().SetPosition(Vector3(0, 1, 0));
    box.AddComponent<BoxCollider>();
    box.AddComponent<Rigidbody>();
    // The load function runs again on reload and points `log` at the new box's log; the old
    // pointer would dangle.
    log = &box.AddComponent<ContactLog>();
  });
  scene.Simulate(1.0f);
  EXPECT_EQ(log->Count("collision Floor"), 1);
  scene.RequestReload();
  scene.Frame(0.02f);  // the reload happens at the end of this frame
  // One body, not two: the old box left the world when the new one entered.
  EXPECT_EQ(PhysicsWorld::Of(scene).BodyCount(), 1u);
  // The same world object serves the scene before and after, so references to it stay valid across
  // a reload.
  EXPECT_EQ(&PhysicsWorld::Of(scene), &world);
  EXPECT_FALSE(world.Layers().Collides(4, 5));  // the matrix is the project's, not the scene's
  scene.Simulate(1.0f);
  EXPECT_EQ(log->Count("collision Floor"), 1);  // the new box's log
}
