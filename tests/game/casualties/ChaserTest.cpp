#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/Rig.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "game/casualties/DeathFollower.h"
#include "game/casualties/ParticleController.h"
#include "game/casualties/Skeleton.h"
#include "game/common/DictPool.h"
#include "game/player/PlayerController.h"
#include "game/common/AnimatorExtend.h"
#include "tests/support/VectorAsserts.h"

using engine::Vector3;
using testing_support::ExpectVec;

namespace {

constexpr float kStep = 0.02f;
constexpr int kObstacleLayer = 10;

// A one-bone character whose controller has the chaser's parameters and states: "Locomotion"
// (a loop), "Attack" (1.2 s, once) on the trigger Attack, "Victory" (a loop) on Victory,
// back to "Locomotion" on Reset.
engine::Animator& ChaserAnimator(engine::Scene& scene, engine::GameObject& body) {
  auto& library = scene.CreateTemplate("Chaser Clips");
  auto& controller = library.AddComponent<engine::AnimatorController>();
  auto clip = [&](float seconds) -> engine::AnimationClip& {
    auto& c = library.AddComponent<engine::AnimationClip>();
    c.length = seconds;
    return c;
  };
  using engine::AnimatorParameterType;
  controller.parameters = {{"Idle", AnimatorParameterType::Float, 0.0f},
                           {"Reset", AnimatorParameterType::Trigger, 0.0f},
                           {"Attack", AnimatorParameterType::Trigger, 0.0f},
                           {"Victory", AnimatorParameterType::Trigger, 0.0f}};
  engine::AnimatorLayer base;
  base.name = "Base";
  const auto state = [](const char* name, engine::AnimationClip& c, bool loop) {
    engine::AnimatorState s;
    s.name = name;
    s.clip = &c;
    s.loop = loop;
    return s;
  };
  base.states = {state("Locomotion", clip(0.6f), true), state("Attack", clip(1.2f), false),
                 state("Victory", clip(1.0f), true)};
  for (const char* to : {"Attack", "Victory", "Locomotion"}) {
    engine::AnimatorTransition t;
    t.from = engine::AnimatorTransition::kAnyState;
    t.to = to;
    t.conditions = {{std::string(to) == "Locomotion" ? "Reset" : to, engine::AnimatorConditionMode::If, 0.0f}};
    t.duration = 0.0f;
    base.transitions.push_back(t);
  }
  controller.layers = {base};
  auto& hips = scene.CreateObject("Hips", &body.transform());
  auto& rig = body.AddComponent<engine::Rig>();
  rig.bones.push_back({});
  rig.bones.back().bone = &hips.transform();
  auto& animator = body.AddComponent<engine::Animator>();
  animator.controller = &controller;
  return animator;
}

// The chaser at the origin (a kinematic body with a trigger, as content sets it up), the
// runner (hidden, as it is until the opening drive shows it, and moved here by hand), the
// pool, a skeleton template and the opening victim 2 units ahead of the chaser.
struct Chase {
  engine::Scene scene;
  PlayerController* runner = nullptr;
  DeathFollower* chaser = nullptr;
  engine::Animator* animator = nullptr;
  engine::GameObject* victim = nullptr;

  Chase() {
    scene.Load([&](engine::Scene& s) {
      s.CreateObject("Pool").AddComponent<DictPool>();
      runner = &s.CreateObject("Runner").AddComponent<PlayerController>();
      runner->speedForward = 1.0f;
      auto& body = s.CreateObject("Chaser");
      body.SetLayer(12);
      auto& trigger = body.AddComponent<engine::BoxCollider>();
      trigger.SetTrigger(true);
      trigger.SetCenter({0, 0.9f, 0});
      trigger.SetSize({0.6f, 1.8f, 0.6f});
      body.AddComponent<engine::Rigidbody>().SetKinematic(true);
      animator = &ChaserAnimator(s, body);
      chaser = &body.AddComponent<DeathFollower>();
      chaser->target = &runner->transform();
      chaser->ani = animator;
      chaser->obstacle.bits = 1u << kObstacleLayer;
      auto& bones = s.CreateTemplate("Skeleton");
      auto& ctrl = bones.AddComponent<engine::CharacterController>();
      ctrl.SetHeight(1.6f);
      ctrl.SetRadius(0.3f);
      ctrl.SetCenter({0, 0.8f, 0});
      bones.AddComponent<Skeleton>().characterCtrl = &ctrl;
      chaser->skeleton = &bones;
      victim = &s.CreateObject("Victim");
      victim->transform().SetPosition({0, 0, 2});
      chaser->injured = &victim->transform();
    });
    scene.Frame(kStep);
  }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) scene.Frame(kStep);
  }
  void For(float seconds) { Steps(static_cast<int>(std::lround(seconds / kStep))); }
  // Runs `seconds` with the runner moving at `speed`.
  void Run(float speed, float seconds) {
    runner->speed = speed;
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kStep)); i < n; ++i) {
      runner->transform().SetPosition(runner->transform().Position() + Vector3(0, 0, speed * kStep));
      scene.Frame(kStep);
    }
  }
  Vector3 At() const { return chaser->transform().Position(); }
  float Idle() const { return animator->GetFloat(DeathFollower::Idle); }
  std::vector<Skeleton*> Skeletons() const {
    std::vector<Skeleton*> out;
    for (engine::Transform* root : scene.Roots()) {
      if (auto* s = root->gameObject().GetComponent<Skeleton>()) out.push_back(s);
    }
    return out;
  }
};

}  // namespace

// The chaser sets off only once the runner is more than `distance` ahead, with "Reset".
TEST(Chaser, StartsFollowingOnlyWhenTheRunnerIsMoreThanItsDistanceAhead) {
  Chase c;
  c.runner->speed = 1.0f;
  c.runner->transform().SetPosition({0, 0, 5});
  c.Steps(10);
  EXPECT_FALSE(c.chaser->following) << "exactly its distance ahead is not enough";
  c.runner->transform().SetPosition({0, 0, 5.01f});
  c.Steps(1);
  EXPECT_TRUE(c.chaser->following);
  EXPECT_TRUE(c.animator->GetTrigger(DeathFollower::Reset) ||
              c.animator->CurrentStateInfo(0).IsName("Locomotion"));
}

// Each step while following closes a share of the gap to (runner x, 0, runner z − distance)
// and moves the distance: in by 0.25 a second at normal speed, out by 0.5 a second (and a
// third of the catch-up) while the runner is faster, never under minDistance.
TEST(Chaser, FollowsAtAShrinkingDistanceThatGrowsWhileTheRunnerIsSpedUp) {
  struct Case {
    const char* name;
    float speed;
    float seconds;
    float distance;  // after `seconds`
    float firstShare;  // of the gap closed by the first step
  };
  const std::vector<Case> cases = {
      {"normal speed", 1.0f, 1.0f, 4.75f, 0.5f},
      {"sped up", 2.0f, 1.0f, 5.5f, 25.0f / 3.0f * kStep},
      {"down to the minimum", 1.0f, 20.0f, 2.0f, 0.5f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Chase c;
    c.runner->transform().SetPosition({1, 0.5f, 10});
    c.runner->speed = k.speed;
    c.Steps(1);  // sets off
    ASSERT_TRUE(c.chaser->following);
    c.chaser->transform().SetPosition({0, 2, 0});
    const Vector3 goal(1, 0, 10 - c.chaser->distance);
    c.Run(k.speed, kStep);
    const Vector3 moved = Vector3(0, 2, 0) + (goal - Vector3(0, 2, 0)) * k.firstShare;
    ExpectVec(c.At(), moved + Vector3(0, 0, k.speed * kStep * k.firstShare), 1e-3f);
    c.Run(k.speed, k.seconds - kStep);
    EXPECT_NEAR(c.chaser->distance, k.distance, 1e-3f);
    EXPECT_EQ(c.Idle(), 1.0f);
    EXPECT_NEAR(c.At().y, 0.0f, 1e-3f) << "pulled down to the ground";
  }
}

// A standing runner (before the run, after the finish) leaves the chaser where it is with
// its animator float as it was; a runner knocked back stops it until the runner is again
// more than `distance` ahead.
TEST(Chaser, StandsWhileTheRunnerStandsAndWaitsWhileItIsKnockedBack) {
  Chase c;
  c.runner->transform().SetPosition({0, 0, 10});
  c.Run(1.0f, 1.0f);
  ASSERT_TRUE(c.chaser->following);
  c.animator->SetFloat(DeathFollower::Idle, 0.3f);
  const Vector3 at = c.At();
  const float distance = c.chaser->distance;
  c.Run(0.0f, 1.0f);
  ExpectVec(c.At(), at);
  EXPECT_EQ(c.chaser->distance, distance);
  EXPECT_EQ(c.Idle(), 0.3f);
  EXPECT_TRUE(c.chaser->following);

  c.Run(-3.0f, 0.1f);
  EXPECT_FALSE(c.chaser->following);
  EXPECT_EQ(c.Idle(), 0.0f);
  const Vector3 stopped = c.At();
  c.Run(1.0f, 0.2f);
  EXPECT_FALSE(c.chaser->following) << "the runner is not yet its distance ahead again";
  ExpectVec(c.At(), stopped);
  c.Run(1.0f, 0.5f);
  EXPECT_TRUE(c.chaser->following);
  EXPECT_GT(c.At().z, stopped.z);
}

// The chaser faces the runner along the ground, also when the runner is still behind the
// world's origin at the start of a run.
TEST(Chaser, FacesTheRunner) {
  Chase c;
  c.chaser->transform().SetPosition({0, 0, -12});
  c.runner->transform().SetPosition({0.5f, 1.0f, -3});
  c.Run(1.0f, 0.5f);
  ASSERT_TRUE(c.chaser->following);
  const Vector3 forward = c.chaser->transform().Forward();
  EXPECT_GT(forward.z, 0.99f);
  EXPECT_NEAR(forward.y, 0.0f, 1e-4f);
}

// Something on an obstacle layer makes the chaser stumble for 0.4 s from the first touch
// (a second touch does not lengthen it); other layers pass through.
TEST(Chaser, StumblesOnObstaclesForFourTenthsOfASecond) {
  struct Case {
    int layer;
    bool stumbles;
  };
  for (const Case& k : {Case{kObstacleLayer, true}, Case{0, false}}) {
    SCOPED_TRACE(k.layer);
    Chase c;
    c.runner->transform().SetPosition({0, 0, 8});
    c.Run(1.0f, 0.1f);
    ASSERT_TRUE(c.chaser->following);
    const auto block = [&](float z) -> engine::GameObject& {
      auto build = c.scene.Build();
      auto& b = c.scene.CreateObject("Block");
      b.SetLayer(k.layer);
      b.transform().SetPosition({0, 0.5f, z});
      b.AddComponent<engine::BoxCollider>();
      return b;
    };
    block(c.At().z + 0.2f);
    c.Run(1.0f, kStep * 2);  // the step that meets it, and the one that reports it
    EXPECT_EQ(c.chaser->freeze, k.stumbles);
    if (!k.stumbles) continue;
    EXPECT_FALSE(c.chaser->following);
    EXPECT_EQ(c.Idle(), -1.0f);
    c.Run(1.0f, 0.16f);
    engine::GameObject& second = block(20.0f);
    second.transform().SetPosition(c.At() + Vector3(0, 0.5f, 0));  // walks into it at 0.2 s
    c.Run(1.0f, 0.16f);
    EXPECT_TRUE(c.chaser->freeze);
    c.Run(1.0f, 0.1f);
    EXPECT_FALSE(c.chaser->freeze) << "0.4 s after the first touch";
    c.Run(1.0f, 0.1f);
    EXPECT_TRUE(c.chaser->following) << "and it runs on";
  }
}

// Every skeleton counts one death, stands where the casualty died (on the ground plane, at
// its own height) and gathers one unit behind a chaser that stands still.
TEST(Chaser, SkeletonsCountOneDeathEachAndGatherOneUnitBehind) {
  Chase c;
  c.chaser->transform().SetPosition({1, 0, 4});
  const std::vector<Vector3> deaths = {{3, 0.7f, 0}, {-2, 0.4f, 1}, {0, 5.0f, -6}};
  for (const Vector3& at : deaths) c.chaser->CreateSkeleton(at);
  EXPECT_EQ(c.chaser->DeathCount, 3);
  std::vector<Skeleton*> bones = c.Skeletons();
  ASSERT_EQ(bones.size(), 3u);
  for (size_t i = 0; i < bones.size(); ++i) {
    ExpectVec(bones[i]->transform().Position(), {deaths[i].x, 0, deaths[i].z}, 1e-3f);
    EXPECT_EQ(bones[i]->target.Get(), &c.chaser->transform());
  }
  c.For(3.0f);
  for (size_t i = 0; i < bones.size(); ++i) {
    const Vector3 p = bones[i]->transform().Position();
    EXPECT_EQ(p.y, 0.0f) << "the height never changes";
    EXPECT_LT(glm::length(Vector3(p.x - 1, 0, p.z - 3)), 1.0f) << "around one unit behind the chaser";
    for (size_t j = 0; j < i; ++j) {
      EXPECT_GT(glm::length(p - bones[j]->transform().Position()), 0.55f) << "they keep apart";
    }
  }
}

// Only the newest shownSkeletons skeletons trot behind the chaser: each new one sends the
// oldest shown away, every death is still counted, and with none to show none is.
TEST(Chaser, ShowsOnlyTheNewestSkeletonsAndCountsThemAll) {
  for (const int shown : {3, 0}) {
    SCOPED_TRACE(shown);
    Chase c;
    c.chaser->shownSkeletons = shown;
    for (int i = 0; i < 5; ++i) c.chaser->CreateSkeleton({2.0f * static_cast<float>(i), 0, 0});
    EXPECT_EQ(c.chaser->DeathCount, 5);
    std::vector<bool> shownInOrder;  // oldest first
    for (const Skeleton* bones : c.Skeletons()) shownInOrder.push_back(bones->gameObject().ActiveInHierarchy());
    const std::vector<bool> newest =
        shown == 3 ? std::vector<bool>{false, false, true, true, true} : std::vector<bool>(5, false);
    EXPECT_EQ(shownInOrder, newest);
  }
}

// The opening: the attack plays, and once it has played out the chaser cheers. A second
// request while the first watch is pending still sets the attack but gets no callbacks.
TEST(Chaser, TheOpeningStrikeCheersWhenTheAttackHasPlayedOut) {
  Chase c;
  c.chaser->GameStart();
  c.For(1.0f);
  EXPECT_TRUE(c.animator->CurrentStateInfo(0).IsName("Attack"));
  c.For(1.0f);
  EXPECT_TRUE(c.animator->CurrentStateInfo(0).IsName("Victory"));

  Chase busy;
  AnimatorExtend::SetTrigger(*busy.animator, "Reset", [] {});  // a watch that never ends: Locomotion loops on
  engine::LogCapture log;
  busy.chaser->GameStart();
  EXPECT_TRUE(log.HasInfo("already have callback"));
  busy.For(3.0f);
  EXPECT_FALSE(busy.animator->CurrentStateInfo(0).IsName("Victory"));
}

// The victim sinks to local y −1 over 0.3 s, goes, and 1.2 s later leaves the first
// skeleton where it went down, counted once however often Fall is raised.
TEST(Chaser, TheVictimSinksAwayAndLeavesTheFirstSkeleton) {
  Chase c;
  c.chaser->Fall();
  c.For(0.16f);
  const float halfway = c.victim->transform().LocalPosition().y;
  EXPECT_LT(halfway, -0.2f);
  EXPECT_GT(halfway, -0.95f);
  c.For(0.2f);
  EXPECT_FALSE(c.victim->ActiveSelf());
  EXPECT_EQ(c.victim->transform().LocalPosition().y, -1.0f);
  c.chaser->Fall();
  c.For(1.1f);
  EXPECT_EQ(c.chaser->DeathCount, 0);
  for (int i = 0; i < 10 && c.chaser->DeathCount == 0; ++i) c.Steps(1);
  EXPECT_EQ(c.chaser->DeathCount, 1);
  ASSERT_EQ(c.Skeletons().size(), 1u);
  ExpectVec(c.Skeletons()[0]->transform().Position(), {0, 0, 2}, 1e-3f);
  c.For(2.0f);
  EXPECT_EQ(c.chaser->DeathCount, 1);
}

// The splash shows at its point and hides 1.7 s after the call; a second call moves it,
// and the first call's close still hides it 1.7 s after the first call.
TEST(ParticleController, TheSplashShowsWhereItIsCalledAndHidesAfterItsTime) {
  engine::Scene scene;
  ParticleController* splash = nullptr;
  std::vector<engine::GameObject*> water;
  scene.Load([&](engine::Scene& s) {
    splash = &s.CreateObject("Particles").AddComponent<ParticleController>();
    for (const char* name : {"Spray", "Mist"}) {
      water.push_back(&s.CreateObject(name));
      water.back()->SetActive(false);
      splash->water.push_back(water.back());
    }
  });
  EXPECT_EQ(ParticleController::instance(scene), splash);
  splash->CallWater({2, 1.2f, 30});
  for (engine::GameObject* w : water) {
    EXPECT_TRUE(w->ActiveSelf());
    ExpectVec(w->transform().Position(), {2, 1.2f, 30});
  }
  for (int i = 0; i < 50; ++i) scene.Frame(kStep);  // 1 s
  splash->CallWater({-1, 1.2f, 40});
  ExpectVec(water[1]->transform().Position(), {-1, 1.2f, 40});
  for (int i = 0; i < 34; ++i) scene.Frame(kStep);  // 1.68 s
  EXPECT_TRUE(water[0]->ActiveSelf());
  for (int i = 0; i < 2; ++i) scene.Frame(kStep);
  EXPECT_FALSE(water[0]->ActiveSelf()) << "the first call's close";
  EXPECT_FALSE(water[1]->ActiveSelf());
}
