/*
 * Moves runners along z through a trigger box with a GameEnd on it, and checks when the MapManager
 * stops running and how many ends it announces. FinishScene builds the scene, subscribes a counter
 * and starts the game; each test then adds a runner and moves it in small steps with a frame after
 * each. What counts is the runner's layer: one outside the mask crosses without effect.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "game/flow/GameEnd.h"
#include "game/flow/LevelController.h"
#include "game/flow/MapManager.h"
#include "game/generation/RunwayGenerator.h"

using engine::Vector3;

namespace {

constexpr int kPlayerLayer = 9;
constexpr int kCasualtyLayer = 10;

// A game with its finish line across the track at z = 10.
struct FinishScene {
  engine::Scene scene;
  MapManager* holder = nullptr;
  int ends = 0;

  FinishScene() {
    scene.Load([&](engine::Scene& s) {
      auto& level = s.CreateObject("Level").AddComponent<LevelController>();
      level.levelList.resize(1);
      level.map = &s.CreateObject("Runway").AddComponent<RunwayGenerator>();
      holder = &s.CreateObject("Game").AddComponent<MapManager>();
      level.gameCtrl = holder;
      auto& finish = s.CreateObject("Finish");
      finish.transform().SetPosition(Vector3(0, 1, 10));
      auto& line = finish.AddComponent<engine::BoxCollider>();
      // The box is 0.5 deep along the track and the runners move 0.2 a frame, so none can jump
      // over it between two frames.
      line.SetSize(Vector3(8, 2, 0.5f));
      line.SetTrigger(true);
      // A mask with one bit per layer: 1 << 9 is 512, while the casualty's layer 10 would be 1024
      // and so does not match.
      finish.AddComponent<GameEnd>().player.bits = 1u << kPlayerLayer;
    });
    scene.Frame(0.02f);
    // The listener is added before GameStart, and a start adds 0, so `ends` counts only the
    // notices that a game is over.
    holder->gameType.Add([&](bool started) { ends += started ? 0 : 1; });
    holder->GameStart();
  }

  // A runner as the game builds it: a kinematic body moved along the track by code.
  engine::GameObject& Runner(const char* name, int layer, float x) {
    auto build = scene.Build();
    auto& runner = scene.CreateObject(name);
    runner.SetLayer(layer);
    runner.transform().SetPosition(Vector3(x, 1, 0));
    runner.AddComponent<engine::BoxCollider>();
    runner.AddComponent<engine::Rigidbody>().SetKinematic(true);
    return runner;
  }
  void Advance(engine::GameObject& object, float dz, int steps) {
    for (int i = 0; i < steps; ++i) {
      object.transform().SetPosition(object.transform().Position() + Vector3(0, 0, dz));
      scene.Frame(0.02f);
    }
  }
};

}  // namespace

TEST(GameEndContact, ARunnerOnAPlayerLayerCrossingTheLineEndsTheGameOnce) {
  FinishScene f;
  auto& casualty = f.Runner("Casualty", kCasualtyLayer, -2);
  auto& runner = f.Runner("Runner", kPlayerLayer, 2);
  // 75 steps of 0.2 make 15 units, against a line at 10.
  f.Advance(casualty, 0.2f, 75);  // well past the line
  EXPECT_TRUE(f.holder->running);
  EXPECT_EQ(f.ends, 0);
  f.Advance(runner, 0.2f, 45);  // 9 units: not there yet
  EXPECT_TRUE(f.holder->running);
  // Brings the runner from 9 to 15, through the line and out the other side, so a second notice on
  // the way would show in `ends`.
  f.Advance(runner, 0.2f, 30);
  EXPECT_FALSE(f.holder->running);
  EXPECT_EQ(f.ends, 1);
}

TEST(GameEndContact, ACharacterControllerRunnerEndsItToo) {
  FinishScene f;
  engine::GameObject* runner = nullptr;
  engine::CharacterController* controller = nullptr;
  {
    auto build = f.scene.Build();
    runner = &f.scene.CreateObject("Runner");
    runner->SetLayer(kPlayerLayer);
    controller = &runner->AddComponent<engine::CharacterController>();
    // The object itself stays at height 0, so the centre is raised by 1 to the height of the
    // line's centre.
    controller->SetCenter(Vector3(0, 1, 0));
  }
  // The cap of 80 steps, 16 units in all, makes a crossing that goes unnoticed fail the checks
  // below instead of looping for ever.
  for (int i = 0; i < 80 && f.holder->running; ++i) {
    controller->Move(Vector3(0, 0, 0.2f));
    f.scene.Frame(0.02f);
  }
  EXPECT_FALSE(f.holder->running);
  EXPECT_EQ(f.ends, 1);
}
