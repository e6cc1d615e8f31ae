#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "game/hazards/ObstacleHitBack.h"
#include "game/hazards/ObstacleSpeedUp.h"
#include "game/player/EditorListOption.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerInputController.h"
#include "tests/game/hazards/FloorLevel.h"

using engine::GameObject;
using engine::Vector3;

namespace {

constexpr double kStep = engine::Time::kFixedDeltaTime;  // one frame, one physics step
constexpr int kPlayer = 8;
constexpr int kObstacle = 10;

// A runner at normal speed 1 with a box of its own and its speed effect, running down +z
// through the real physics world toward the hazards placed on its way.
struct HazardScene {
  engine::Scene scene;
  PlayerController* runner = nullptr;
  engine::ParticleSystem* effect = nullptr;

  explicit HazardScene(int runnerLayer = kPlayer) {
    scene.Load([&](engine::Scene& s) {
      auto& input = s.CreateObject("Input").AddComponent<PlayerInputController>();
      input.type = EditorListOption::Drag;
      GameObject& object = s.CreateObject("Runner");
      object.SetLayer(runnerLayer);
      runner = &object.AddComponent<PlayerController>();
      object.AddComponent<engine::Rigidbody>().SetKinematic(true);
      object.AddComponent<engine::BoxCollider>().SetSize({1, 1, 1});
      effect = &s.CreateObject("Speed Lines", &object.transform()).AddComponent<engine::ParticleSystem>();
      runner->particleSystem = effect;
    });
    runner->ShowOut();
    scene.Frame(kStep);
    runner->running = true;
  }

  // A hazard's object at z, its box authored solid: the hazard makes it its trigger.
  template <class Hazard>
  Hazard& Place(float z) {
    auto build = scene.Build();
    GameObject& object = scene.CreateObject("Hazard");
    object.SetLayer(kObstacle);
    object.transform().SetPosition({0, 0, z});
    object.AddComponent<engine::BoxCollider>().SetSize({2, 1, 0.5f});
    auto& hazard = object.AddComponent<Hazard>();
    hazard.layer.bits = 1u << kPlayer;
    return hazard;
  }

  double Time() const { return scene.time().time; }
};

struct Sample {
  double after;  // seconds after the runner first touched a hazard
  float speed;
  bool effect;
};

}  // namespace

// What the runner does after it meets the hazards on its way, as it runs into them: a
// barrier drives it back at three times its speed for half a second; a gate speeds it up
// threefold with its effect for three seconds; a barrier met during the speed-up cuts it
// short, and the effect ends with the barrier's own return. Each hazard shrinks away to
// scale 0 and stays where it stood.
TEST(TrackHazards, TheRunnerIsPushedForAsLongAsEachHazardSays) {
  struct Case {
    const char* name;
    bool gate;     // a speed-up gate at z 2
    bool barrier;  // a barrier at z 2 (no gate) or at z 6 (after the gate)
    std::vector<Sample> samples;
  };
  const Case cases[] = {
      {"barrier", false, true, {{0.02, -3, false}, {0.48, -3, false}, {0.54, 1, false}}},
      {"gate", true, false, {{0.02, 3, true}, {2.96, 3, true}, {3.04, 1, false}}},
      // The gate is met at z ≈ 1.25, the barrier at z ≈ 5.25, 4 units on at speed 3.
      {"gate, then a barrier during the speed-up", true, true,
       {{0.5, 3, true}, {1.38, -3, true}, {1.78, -3, true}, {1.86, 1, false}, {3.5, 1, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HazardScene s;
    ObstacleSpeedUp* gate = c.gate ? &s.Place<ObstacleSpeedUp>(2.0f) : nullptr;
    ObstacleHitBack* barrier = c.barrier ? &s.Place<ObstacleHitBack>(c.gate ? 6.0f : 2.0f) : nullptr;
    if (gate) gate->time = 3.0f;
    double touched = -1.0;
    size_t next = 0;
    for (int frame = 0; frame < 1000 && next < c.samples.size(); ++frame) {
      s.scene.Frame(kStep);
      if (touched < 0 && s.runner->Speed() != 1.0f) touched = s.Time();
      if (touched < 0) continue;
      if (std::abs(s.Time() - touched - c.samples[next].after) < kStep / 2) {
        SCOPED_TRACE("at " + std::to_string(c.samples[next].after) + " s");
        EXPECT_FLOAT_EQ(s.runner->Speed(), c.samples[next].speed);
        EXPECT_EQ(s.effect->IsEmitting(), c.samples[next].effect);
        ++next;
      }
    }
    EXPECT_EQ(next, c.samples.size()) << "the runner never met a hazard";
    for (engine::Behaviour* hazard : std::vector<engine::Behaviour*>{gate, barrier}) {
      if (!hazard) continue;
      EXPECT_EQ(hazard->transform().LocalScale(), Vector3(0.0f));
      EXPECT_TRUE(hazard->gameObject().ActiveInHierarchy());
      EXPECT_TRUE(hazard->gameObject().GetComponent<engine::BoxCollider>()->IsTrigger());
    }
  }
}

// The hazards shrink over their own times from the moment they are met.
TEST(TrackHazards, AMetHazardShrinksAwayOverItsTime) {
  struct Case {
    bool gate;
    double half;  // seconds after the touch at which it is still partly there
    double gone;  // and by which it is gone
  } cases[] = {{false, 0.2, 0.38}, {true, 0.2, 0.34}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gate ? "gate" : "barrier");
    HazardScene s;
    engine::Behaviour& hazard = c.gate ? static_cast<engine::Behaviour&>(s.Place<ObstacleSpeedUp>(2.0f))
                                       : static_cast<engine::Behaviour&>(s.Place<ObstacleHitBack>(2.0f));
    double touched = -1.0;
    for (int frame = 0; frame < 200 && touched < 0; ++frame) {
      s.scene.Frame(kStep);
      if (s.runner->Speed() != 1.0f) touched = s.Time();
    }
    ASSERT_GE(touched, 0.0);
    while (s.Time() - touched < c.half) s.scene.Frame(kStep);
    const float partly = hazard.transform().LocalScale().x;
    EXPECT_GT(partly, 0.0f);
    EXPECT_LT(partly, 1.0f);
    while (s.Time() - touched < c.gone) s.scene.Frame(kStep);
    EXPECT_EQ(hazard.transform().LocalScale().x, 0.0f);
  }
}

// Something on a layer outside the hazard's mask passes through it: no push, no shrink.
TEST(TrackHazards, AColliderOnAnotherLayerPassesThrough) {
  for (const bool gate : {false, true}) {
    SCOPED_TRACE(gate ? "gate" : "barrier");
    HazardScene s(/*runnerLayer*/ 0);
    engine::Behaviour& hazard = gate ? static_cast<engine::Behaviour&>(s.Place<ObstacleSpeedUp>(2.0f))
                                     : static_cast<engine::Behaviour&>(s.Place<ObstacleHitBack>(2.0f));
    for (int frame = 0; frame < 250; ++frame) {
      s.scene.Frame(kStep);
      ASSERT_EQ(s.runner->Speed(), 1.0f) << "frame " << frame;
    }
    EXPECT_GT(s.runner->transform().Position().z, 4.0f) << "it ran right through";
    EXPECT_EQ(hazard.transform().LocalScale(), Vector3(1.0f));
    EXPECT_FALSE(s.effect->IsEmitting());
  }
}

// The default hazards act on the default runner as it runs into them on a built level: the
// roadblock knocks it back, the gate and the speed-up floor's first pad speed it up.
TEST(TrackHazards, TheDefaultHazardsActOnTheDefaultRunner) {
  const struct {
    const char* obstacle;
    float factor;  // of the runner's normal speed, once it is met
  } cases[] = {{"hazard.hitBack", -3.0f}, {"hazard.speedUp", 2.0f}, {"floor.speedUp", 1.6f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.obstacle);
    hazards_test::FloorLevel level(c.obstacle, 1, 7.0f);
    ASSERT_TRUE(level.checked->problems.empty()) << level.checked->ProblemText();
    level.Build();
    GameObject* placed = level.Placed();
    ASSERT_TRUE(placed);
    PlayerController* runner = PlayerController::instance(*level.scene);
    ASSERT_TRUE(runner);
    const Vector3 at = placed->transform().Position();
    runner->ShowOut();
    runner->transform().SetPosition({at.x, 0.0f, at.z - 4.0f});
    runner->running = true;
    bool met = false;
    for (int frame = 0; frame < 100 && !met; ++frame) {
      level.scene->Frame(kStep);
      met = runner->Speed() != runner->SpeedForward();
    }
    ASSERT_TRUE(met) << "the runner never met it";
    EXPECT_FLOAT_EQ(runner->Speed(), runner->SpeedForward() * c.factor);
  }
}
