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

// A pile of 200 bodies, a kinematic sweeper ploughing through it, 20 walkers and a body
// hanging on a spring, run for 3 seconds; `nudge` moves one body by a millimetre first.
uint64_t RunScene(float nudge) {
  PhysicsScene s;
  std::vector<Rigidbody*> pile = testing_support::BuildBodyPile(s.scene, 200);
  pile[17]->transform().SetPosition(pile[17]->transform().Position() + Vector3(nudge, 0, 0));
  testing_support::ControllerRun run = testing_support::BuildControllerRun(s.scene, 20, 20);
  for (CharacterController* c : run.controllers) c->gameObject().AddComponent<Walk>();
  Rigidbody& sweeper = s.BodyBox("Sweeper", Vector3(-25, 1, 0), Vector3(1, 2, 12), true);
  Rigidbody& hanging = s.BodyBox("Hanging", Vector3(30, 6, 0));
  hanging.gameObject().AddComponent<SpringJoint>().spring = 40.0f;
  hanging.SetVelocity(Vector3(2, 0, 1));
  for (int frame = 0; frame < 150; ++frame) {
    sweeper.transform().SetPosition(sweeper.transform().Position() + Vector3(0.2f, 0, 0));
    s.Step();
  }
  return testing_support::PoseHash(s.scene);
}

}  // namespace

TEST(Determinism, TheSameSceneAndInputsGiveTheSamePosesOnEveryRun) {
  const uint64_t first = RunScene(0.0f);
  EXPECT_EQ(RunScene(0.0f), first);
  EXPECT_NE(RunScene(0.001f), first);  // the hash does see the bodies
}
