#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Counts every hook the frame runs, and runs a routine and a tween of its own.
class Counter final : public Behaviour {
  ENGINE_COMPONENT(Counter)
 public:
  int updates = 0;
  int fixedUpdates = 0;
  int routineTicks = 0;
  float tweened = 0.0f;

  Routine Tick() {
    for (;;) {
      ++routineTicks;
      co_await NextFrame{};
    }
  }

 protected:
  void Start() override {
    StartRoutine("tick", Tick());
    scene().tweens().To([this] { return tweened; }, [this](float v) { tweened = v; }, 1.0f, 1.0f,
                        LifetimeToken());
  }
  void Update() override { ++updates; }
  void FixedUpdate() override { ++fixedUpdates; }
};

// A system that logs which of its steps the frame calls.
class StepLog final : public SceneSystem {
 public:
  static constexpr SystemStage kStage = SystemStage::Physics;
  std::vector<std::string> steps;
  void BeginFrame(float dt) override { steps.push_back("begin " + std::to_string(dt)); }
  void FixedStep(float) override { steps.push_back("fixed"); }
  void LateFrame(float) override { steps.push_back("late"); }
};

}  // namespace

// While paused the frame only lets the systems take their input; the clock, the hooks, the
// physics steps, the routines and the tweens all wait, and carry on from where they were.
TEST(ScenePause, StopsHooksStepsRoutinesTweensAndTimeThenResumesWhereItWas) {
  Scene scene;
  StepLog& log = scene.AddSystem<StepLog>();
  Counter* counter = nullptr;
  scene.Load([&](Scene& s) { counter = &s.CreateObject("c").AddComponent<Counter>(); });
  scene.Frame(0.05);
  scene.Frame(0.05);
  const struct {
    int updates, fixedUpdates, routineTicks;
    float tweened;
  } before{counter->updates, counter->fixedUpdates, counter->routineTicks, counter->tweened};
  const double time = scene.time().time;
  const int64_t frames = scene.time().frameCount;
  const int64_t steps = scene.time().fixedStepCount;

  scene.SetPaused(true);
  log.steps.clear();
  for (int i = 0; i < 30; ++i) scene.Frame(0.05);
  EXPECT_EQ(counter->updates, before.updates);
  EXPECT_EQ(counter->fixedUpdates, before.fixedUpdates);
  EXPECT_EQ(counter->routineTicks, before.routineTicks);
  EXPECT_EQ(counter->tweened, before.tweened);
  EXPECT_EQ(scene.time().time, time);
  EXPECT_EQ(scene.time().frameCount, frames);
  EXPECT_EQ(scene.time().fixedStepCount, steps);
  EXPECT_EQ(scene.time().deltaTime, 0.0f);
  EXPECT_EQ(log.steps, std::vector<std::string>(30, "begin " + std::to_string(0.0f)));

  scene.SetPaused(false);
  log.steps.clear();
  scene.Frame(0.05);
  EXPECT_EQ(counter->updates, before.updates + 1);
  EXPECT_EQ(counter->routineTicks, before.routineTicks + 1);
  EXPECT_GT(counter->tweened, before.tweened);
  EXPECT_NEAR(scene.time().time, time + 0.05, 1e-9);
  // The step left over from before the pause is owed and runs now, not a burst for the pause.
  EXPECT_LE(counter->fixedUpdates, before.fixedUpdates + 3);
  EXPECT_EQ(log.steps.front(), "begin " + std::to_string(0.05f));
  EXPECT_EQ(log.steps.back(), "late");
}

// A restart chosen on a pause screen reloads the scene while it is still paused; objects
// destroyed then go at the frame's end as always.
TEST(ScenePause, ReloadsAndDestroysStillHappenWhilePaused) {
  Scene scene;
  int builds = 0;
  scene.Load([&](Scene& s) {
    ++builds;
    s.CreateObject("a");
    s.CreateObject("b");
  });
  scene.Frame(0.02);
  scene.SetPaused(true);
  scene.Destroy(*scene.Find("a"));
  scene.Frame(0.02);
  EXPECT_EQ(scene.Find("a"), nullptr);
  scene.RequestReload();
  scene.Frame(0.02);
  EXPECT_EQ(builds, 2);
  EXPECT_NE(scene.Find("a"), nullptr);
  EXPECT_TRUE(scene.Paused()) << "a reload leaves the pause to whoever set it";
}
