#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/animation/AnimationTypes.h"
#include "engine/camera/CameraTypes.h"
#include "engine/content/JsonDocument.h"
#include "engine/particles/ParticlesTypes.h"
#include "engine/path/PathTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/ragdoll/RagdollTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/SceneTypes.h"
#include "engine/ui/UiTypes.h"
#include "engine/scene/Scene.h"
#include "game/GameTypes.h"
#include "game/casualties/DeathFollower.h"
#include "game/casualties/InjuredPerson.h"
#include "game/casualties/ParticleController.h"
#include "game/flow/LevelController.h"
#include "game/player/PlayerController.h"
#include "tests/support/BuiltContent.h"
#include "tests/support/TempDir.h"

namespace stack_test {

using engine::Vector3;

constexpr float kStep = 0.02f;

// The game's own runner (with its stretcher, catch trigger and stack controller), its
// casualty and hazard templates and its splash, on a long flat floor with the game's layers
// and physics settings, the level controller (whose generator the throws draw from) and the
// chaser standing `chaserZ` along the track. The runner is shown and set running down +z
// at its own speed; tests place casualties ahead of it.
struct StackScene {
  testing_support::BuiltContent content;
  engine::Scene& scene = *content.scene;
  PlayerController* runner = nullptr;
  DeathFollower* chaser = nullptr;
  LevelController* level = nullptr;

  static std::string Setting(float chaserZ) {
    engine::Json root = engine::Json::parse(testing_support::ReadFile(testing_support::SourceDir() / "content/scene.json"));
    root.erase("objects");
    root["objects"] = engine::Json::parse(R"([
      {"name": "Floor", "layer": "Track", "position": [0, -0.5, 100],
       "components": [{"type": "BoxCollider", "fields": {"size": [12, 1, 300]}}]},
      {"name": "Chaser", "components": [{"type": "DeathFollower"}]}])");
    root["objects"][1]["position"] = {0.0f, 0.0f, chaserZ};
    return root.dump();
  }

  explicit StackScene(float chaserZ = -40.0f)
      : content({testing_support::BuiltContent::File("characters.json"),
                 testing_support::BuiltContent::File("casualties.json"),
                 testing_support::BuiltContent::File("hazards.json"), testing_support::BuiltContent::File("floors.json"),
                 testing_support::BuiltContent::File("runner.json"),
                 testing_support::BuiltContent::File("splash.json"), {"content/setting.json", Setting(chaserZ)}},
                GameTypes::RegisterAll) {
    EXPECT_TRUE(content.problems.empty()) << testing_support::BuiltContent::Text(content.problems);
    runner = PlayerController::instance(scene);
    chaser = DeathFollower::instance(scene);
    {
      auto build = scene.Build();
      level = &scene.CreateObject("Level").AddComponent<LevelController>();
      level->deleteAll = false;
    }
    EXPECT_NE(runner, nullptr);
    EXPECT_NE(ParticleController::instance(scene), nullptr);
    runner->ShowOut();
    scene.Frame(kStep);
    runner->running = true;
  }

  // A copy of the template `name` with its root at `at`.
  // A template the content no longer has fails the test (gtest reports the exception).
  InjuredPerson& Place(const std::string& name, const Vector3& at) {
    InjuredPerson* person = PlaceObject(name, at).GetComponentInChildren<InjuredPerson>();
    if (!person) throw std::runtime_error("the template \"" + name + "\" holds no casualty");
    return *person;
  }
  engine::GameObject& PlaceObject(const std::string& name, const Vector3& at) {
    engine::GameObject* shape = content.Template(name);
    if (!shape) throw std::runtime_error("no template \"" + name + "\" in the content");
    auto build = scene.Build();
    return scene.Instantiate(*shape, at, engine::math::Identity());
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Frame(kStep);
  }
  void For(float seconds) { Frames(static_cast<int>(std::lround(seconds / kStep))); }
  // Frames until `done` holds or `seconds` have passed; whether it held.
  template <typename F>
  bool Until(float seconds, F done) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kStep)); i < n; ++i) {
      if (done()) return true;
      scene.Frame(kStep);
    }
    return done();
  }

  // Frames until every one of `people` is on the runner's list; whether they all got there
  // within `seconds`.
  bool Caught(const std::vector<InjuredPerson*>& people, float seconds = 5.0f) {
    return Until(seconds, [&] {
      for (const InjuredPerson* p : people) {
        if (!OnList(*p)) return false;
      }
      return true;
    });
  }

  // The stretcher's bed: its top, in the runner's frame (units).
  float BedTop() const;
  bool OnList(const InjuredPerson& p) const {
    for (const auto& ref : runner->injureds) {
      if (ref.Get() == &p) return true;
    }
    return false;
  }
};

inline float StackScene::BedTop() const {
  const engine::Transform* bed = runner->Stretcher->Find("Bed");
  return bed->LocalPosition().y + runner->Stretcher->LocalPosition().y + 0.5f * bed->LocalScale().y;
}

}  // namespace stack_test
