#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/input/Input.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "game/generation/RunwayGenerator.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerInputController.h"
#include "tests/game/content/DefaultContent.h"
#include "tests/support/ScreenSize.h"

using engine::PointerDevice;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr double kStep = engine::Time::kFixedDeltaTime;  // one frame, one physics step

// A runner on a track 7 wide, steered through the input controller in Drag mode, with a
// speed-up effect; every frame one physics step.
struct RunnerScene {
  engine::Scene scene;
  testing_support::ScreenSize size{scene, 720, 1280};
  PlayerController* runner = nullptr;
  engine::ParticleSystem* effect = nullptr;

  RunnerScene() {
    scene.Load([&](engine::Scene& s) {
      s.CreateObject("Runway").AddComponent<RunwayGenerator>().runWayWide = 7.0f;
      auto& input = s.CreateObject("Input").AddComponent<PlayerInputController>();
      input.type = EditorListOption::Drag;
      input.inputStart = true;
      auto& object = s.CreateObject("Runner");
      runner = &object.AddComponent<PlayerController>();
      auto& fx = s.CreateObject("Speed Lines", &object.transform());
      effect = &fx.AddComponent<engine::ParticleSystem>();
      runner->particleSystem = effect;
    });
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Frame(kStep);
  }
  void Run() {
    runner->ShowOut();
    Frames(1);
    runner->running = true;
  }
  // A drag of `pixels` to the right, in frames of one step.
  void Drag(float pixels) {
    engine::Input& input = engine::Input::Of(scene);
    const Vector2 from(360.0f - pixels / 2.0f, 400.0f);
    input.PushPointerDown(PointerDevice::Mouse(), from);
    Frames(1);
    for (int i = 1; i <= 4; ++i) {
      input.PushPointerMove(PointerDevice::Mouse(), from + Vector2(pixels * static_cast<float>(i) / 4.0f, 0.0f));
      Frames(1);
    }
    input.PushPointerUp(PointerDevice::Mouse(), from + Vector2(pixels, 0.0f));
    Frames(1);
  }
  float X() const { return runner->transform().LocalPosition().x; }
  float Yaw() const {
    const float y = engine::math::Yaw(runner->transform().Rotation());
    return y > 180.0f ? y - 360.0f : y;
  }
};

}  // namespace

// Created hidden, the runner shows when the drive says so and stands until it runs.
TEST(PlayerController, HiddenUntilShownAndStillUntilRunning) {
  RunnerScene s;
  EXPECT_FALSE(s.runner->gameObject().ActiveSelf());
  s.Frames(10);
  EXPECT_FALSE(s.runner->HasStarted());
  s.runner->ShowOut();
  EXPECT_TRUE(s.runner->gameObject().ActiveSelf());
  EXPECT_EQ(s.runner->Speed(), s.runner->SpeedForward());
  s.Frames(10);
  EXPECT_TRUE(s.runner->HasStarted());
  EXPECT_EQ(s.runner->transform().Position(), Vector3(0.0f));
  s.runner->running = true;
  s.Frames(50);
  EXPECT_NEAR(s.runner->transform().Position().z, 1.0f, 1e-4f) << "a second at speed 1";
}

// A drag across the whole screen moves the target by width × speedHand + 1; far to one
// side the target stops at the track's half width and the runner short of 0.3 inside the
// edge, wherever the last step left it.
TEST(PlayerController, StaysStrictlyInsideTheTrackEdge) {
  for (const float side : {1.0f, -1.0f}) {
    SCOPED_TRACE(side > 0 ? "right" : "left");
    RunnerScene s;
    s.Run();
    s.Drag(side * 72.0f);  // a tenth of the screen
    EXPECT_NEAR(s.runner->moveDistance, side * 1.36f, 1e-3f);
    s.Drag(side * 700.0f);
    EXPECT_EQ(s.runner->moveDistance, side * 3.5f);
    float furthest = 0.0f;
    for (int i = 0; i < 500; ++i) {
      s.Frames(1);
      furthest = std::max(furthest, side * s.X());
    }
    EXPECT_LT(furthest, 3.2f);
    EXPECT_GT(furthest, 3.1f) << "it gets near the limit";
    EXPECT_EQ(side * s.X(), furthest) << "and stays where it stopped";
  }
}

// The runner closes speedLr × step of the gap to its target each step, all of it once that
// reaches 1.
TEST(PlayerController, EasesAShareOfTheGapEachStep) {
  const struct {
    float speedLr;
    float share;
  } cases[] = {{1.0f, 0.02f}, {10.0f, 0.2f}, {50.0f, 1.0f}, {200.0f, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speedLr);
    RunnerScene s;
    s.runner->speedLr = c.speedLr;
    s.Run();
    s.runner->moveDistance = 2.0f;
    s.Frames(1);
    EXPECT_NEAR(s.X(), 2.0f * c.share, 1e-5f);
  }
}

// A sideways step over 0.05 units turns the runner toward it, at most 35° either way; a
// smaller one turns it back to straight ahead.
TEST(PlayerController, TurnsTowardItsSidewaysMoveWithinItsLimit) {
  RunnerScene s;
  s.runner->speedLr = 5.0f;  // 50° a second, 0.1 of the gap a step
  s.Run();
  s.runner->moveDistance = 3.5f;
  float most = 0.0f;
  for (int i = 0; i < 40; ++i) {
    s.Frames(1);
    most = std::max(most, s.Yaw());
  }
  EXPECT_GT(most, 5.0f) << "turned right while moving right";
  EXPECT_LE(most, 35.0f + 1e-3f);
  s.runner->moveDistance = -3.5f;
  float least = 0.0f;
  for (int i = 0; i < 200; ++i) {
    s.Frames(1);
    least = std::min(least, s.Yaw());
  }
  EXPECT_LT(least, -5.0f);
  EXPECT_GE(least, -35.0f - 1e-3f);
  s.runner->moveDistance = s.X();  // no more sideways motion
  s.Frames(100);
  EXPECT_NEAR(s.Yaw(), 0.0f, 1e-3f);
}

// The pushes of the hazards, in game time: each replaces the other's pending return; a
// hit-back cuts a speed-up short and the speed effect ends with the hit-back's return; the
// end of a game does not cancel a return still pending.
TEST(PlayerController, HitBackAndSpeedUpReplaceEachOthersReturn) {
  struct Sample {
    double at;  // seconds after the first push
    float speed;
    bool effect;
  };
  struct Case {
    const char* name;
    std::function<void(RunnerScene&, double)> push;  // called every frame with the time
    std::vector<Sample> samples;
  };
  const auto at = [](double when, double now) { return std::abs(now - when) < kStep / 2; };
  const Case cases[] = {
      {"hit-back: -3 for 0.5 s",
       [&](RunnerScene& s, double t) { if (at(0, t)) s.runner->HitBack(3.0f, 1.5f); },
       {{0.02, -3, false}, {0.48, -3, false}, {0.54, 1, false}}},
      {"speed-up: 3 with the effect for 3 s",
       [&](RunnerScene& s, double t) { if (at(0, t)) s.runner->SpeedUp(3.0f, 3.0f); },
       {{0.02, 3, true}, {2.96, 3, true}, {3.04, 1, false}}},
      {"a hit-back during a speed-up ends it; its own return stops the effect",
       [&](RunnerScene& s, double t) {
         if (at(0, t)) s.runner->SpeedUp(3.0f, 3.0f);
         if (at(1, t)) s.runner->HitBack(3.0f, 1.5f);
       },
       {{0.5, 3, true}, {1.02, -3, true}, {1.48, -3, true}, {1.54, 1, false}, {3.5, 1, false}}},
      {"two hit-backs during a speed-up: the later one's return stops the effect",
       [&](RunnerScene& s, double t) {
         if (at(0, t)) s.runner->SpeedUp(3.0f, 3.0f);
         if (at(1, t)) s.runner->HitBack(3.0f, 1.5f);
         if (at(1.2, t)) s.runner->HitBack(3.0f, 1.5f);
       },
       {{1.54, -3, true}, {1.68, -3, true}, {1.74, 1, false}, {3.5, 1, false}}},
      {"a speed-up during a hit-back takes over its return",
       [&](RunnerScene& s, double t) {
         if (at(0, t)) s.runner->HitBack(3.0f, 1.5f);
         if (at(0.2, t)) s.runner->SpeedUp(3.0f, 3.0f);
       },
       {{0.1, -3, false}, {0.6, 3, true}, {3.16, 3, true}, {3.24, 1, false}}},
      {"the end of a game leaves the return to come",
       [&](RunnerScene& s, double t) {
         if (at(0, t)) s.runner->HitBack(3.0f, 1.5f);
         if (at(0.2, t)) s.runner->GameTypeChange(false);
       },
       {{0.3, 0, false}, {0.54, 1, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunnerScene s;
    s.Run();
    size_t next = 0;
    for (int frame = 0; next < c.samples.size() && frame < 1000; ++frame) {
      const double t = frame * kStep;
      c.push(s, t);
      s.Frames(1);
      if (at(c.samples[next].at, t + kStep)) {
        SCOPED_TRACE("at " + std::to_string(c.samples[next].at) + " s");
        EXPECT_FLOAT_EQ(s.runner->Speed(), c.samples[next].speed);
        EXPECT_EQ(s.effect->IsEmitting(), c.samples[next].effect);
        ++next;
      }
    }
    EXPECT_EQ(next, c.samples.size());
  }
}

// The default runner feeds its speed to its animators: negative while pushed back, nothing
// once it stops.
TEST(PlayerController, TheDefaultRunnersAnimatorReadsItsSpeed) {
  const testing_support::CheckedContent checked(testing_support::ContentTexts::Default());
  ASSERT_TRUE(checked.problems.empty()) << checked.ProblemText();
  engine::Scene& scene = *checked.scene;
  scene.Frame(kStep);
  PlayerController* runner = PlayerController::instance(scene);
  ASSERT_TRUE(runner);
  ASSERT_FALSE(runner->ani.empty());
  engine::Animator* animator = runner->ani[0].Get();
  ASSERT_TRUE(animator);
  runner->ShowOut();
  runner->running = true;
  scene.Frame(kStep);
  const float normal = animator->GetFloat(PlayerController::Idle);
  EXPECT_NEAR(normal, runner->SpeedForward() / runner->TrackWidth() * 0.5f, 1e-5f);
  runner->HitBack(3.0f, 1.5f);
  scene.Frame(kStep);
  EXPECT_LT(animator->GetFloat(PlayerController::Idle), 0.0f);
  EXPECT_EQ(animator->GetLayerWeight(1), 1.0f) << "the carrying arms";
  // Stopped at the finish, it stands rather than running on the spot.
  runner->GameTypeChange(false);
  scene.Frame(kStep);
  EXPECT_EQ(animator->GetFloat(PlayerController::Idle), 0.0f);
}
