#include <gtest/gtest.h>

#include "engine/physics/SpringJoint.h"
#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/support/PhysicsScenes.h"

using namespace engine;
using physics_test::PhysicsScene;

namespace {

// Walks its controller forward every frame.
class Walk final : public Behaviour {
  ENGINE_COMPONENT(Walk)
 public:
  void Update() override {
    GetControllerOnce()->Move(Vector3(0.3f, 0, 4.0f) * scene().time().deltaTime);
  }

 private:
  CharacterController* GetControllerOnce() {
    if (!_controller) _controller = gameObject().GetComponent<CharacterController>();
    return _controller;
  }
  CharacterController* _controller = nullptr;
};

// Moves its object along x every frame, as code moves a kinematic sweeper.
class Sweep final : public Behaviour {
  ENGINE_COMPONENT(Sweep)
 public:
  void Update() override { transform().SetPosition(transform().Position() + Vector3(0.2f, 0, 0)); }
};

// A pile of 200 bodies, a kinematic sweeper ploughing through it, 20 walkers and a body
// hanging on a spring; `nudge` moves one body by a millimetre first.
void BuildBusyScene(Scene& scene, float nudge) {
  std::vector<Rigidbody*> pile = testing_support::BuildBodyPile(scene, 200);
  pile[17]->transform().SetPosition(pile[17]->transform().Position() + Vector3(nudge, 0, 0));
  testing_support::ControllerRun run = testing_support::BuildControllerRun(scene, 20, 20);
  auto build = scene.Build();
  for (CharacterController* c : run.controllers) c->gameObject().AddComponent<Walk>();
  auto& sweeper = scene.CreateObject("Sweeper");
  sweeper.transform().SetPosition(Vector3(-25, 1, 0));
  sweeper.AddComponent<BoxCollider>().SetSize(Vector3(1, 2, 12));
  sweeper.AddComponent<Rigidbody>().SetKinematic(true);
  sweeper.AddComponent<Sweep>();
  auto& hanging = scene.CreateObject("Hanging");
  hanging.transform().SetPosition(Vector3(30, 6, 0));
  hanging.AddComponent<BoxCollider>();
  hanging.AddComponent<Rigidbody>().SetVelocity(Vector3(2, 0, 1));
  hanging.AddComponent<SpringJoint>().spring = 40.0f;
}

// Three seconds of frames, then the poses of everything.
uint64_t RunFrames(Scene& scene) {
  for (int frame = 0; frame < 150; ++frame) scene.Frame(Time::kFixedDeltaTime);
  return testing_support::PoseHash(scene);
}

uint64_t RunScene(float nudge) {
  Scene scene;
  BuildBusyScene(scene, nudge);
  return RunFrames(scene);
}

}  // namespace

TEST(Determinism, TheSameSceneAndInputsGiveTheSamePosesOnEveryRun) {
  const uint64_t first = RunScene(0.0f);
  EXPECT_EQ(RunScene(0.0f), first);
  EXPECT_NE(RunScene(0.001f), first);  // the hash does see the bodies
}

TEST(Determinism, EveryReloadReplaysTheSceneBitForBit) {
  Scene scene;
  scene.Load([](Scene& s) { BuildBusyScene(s, 0.0f); });
  const uint64_t loaded = RunFrames(scene);
  for (int reload = 1; reload <= 2; ++reload) {
    SCOPED_TRACE(reload);
    scene.RequestReload();
    scene.Frame(Time::kFixedDeltaTime);  // the reload happens at the end of this frame
    EXPECT_EQ(RunFrames(scene), loaded);
  }
  // And the same as a scene built fresh in a process that has run others.
  EXPECT_EQ(RunScene(0.0f), loaded);
}
