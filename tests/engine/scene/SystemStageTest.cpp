#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"

using engine::Scene;
using engine::SceneSystem;
using engine::SystemStage;

namespace {

// Systems of three stages that write their hooks into one shared log. The camera-stage one
// may add a system of an earlier stage from inside its FixedStep, as a lazily made system
// is added from inside another's hook.
std::vector<std::string>* gLog = nullptr;

template <SystemStage S>
class Logged : public SceneSystem {
 public:
  static constexpr SystemStage kStage = S;
  explicit Logged(std::string name) : _name(std::move(name)) {}
  void BeginFrame(float) override { gLog->push_back(_name + " begin"); }
  void FixedStep(float) override {
    gLog->push_back(_name + " step");
    if (onStep) onStep();
  }
  void LateFrame(float) override { gLog->push_back(_name + " late"); }
  void OnSceneCleared() override { gLog->push_back(_name + " cleared"); }
  std::function<void()> onStep;

 private:
  std::string _name;
};
class InputLike final : public Logged<SystemStage::Input> { using Logged::Logged; };
class PhysicsLike final : public Logged<SystemStage::Physics> { using Logged::Logged; };
class LatePhysicsLike final : public Logged<SystemStage::Physics> { using Logged::Logged; };
class CameraLike final : public Logged<SystemStage::Camera> { using Logged::Logged; };

}  // namespace

// Every hook runs the systems by their stages, whatever order they were added in, and those
// of one stage in the order they came; a system added while the hooks run (by a hook) joins
// from the next walk on (here the same frame's LateFrame), without the walk that added it
// running anyone twice or skipping anyone.
TEST(SystemStages, HooksRunByStageThenAsAddedAndANewSystemJoinsTheNextWalk) {
  std::vector<std::string> log;
  gLog = &log;
  Scene scene;
  auto& camera = scene.AddSystem<CameraLike>("camera");
  scene.AddSystem<PhysicsLike>("physics");
  scene.AddSystem<LatePhysicsLike>("physics 2");
  bool added = false;
  camera.onStep = [&] {
    if (!added) scene.AddSystem<InputLike>("input");
    added = true;
  };
  scene.Load([](Scene&) {});

  scene.Frame(engine::Time::kFixedDeltaTime);
  EXPECT_EQ(log, (std::vector<std::string>{"physics begin", "physics 2 begin", "camera begin", "physics step",
                                           "physics 2 step", "camera step", "input late", "physics late",
                                           "physics 2 late", "camera late"}));
  log.clear();
  scene.RequestReload();
  scene.Frame(engine::Time::kFixedDeltaTime);
  EXPECT_EQ(log, (std::vector<std::string>{"input begin", "physics begin", "physics 2 begin", "camera begin",
                                           "input step", "physics step", "physics 2 step", "camera step",
                                           "input late", "physics late", "physics 2 late", "camera late",
                                           "input cleared", "physics cleared", "physics 2 cleared",
                                           "camera cleared"}));
  gLog = nullptr;
}
