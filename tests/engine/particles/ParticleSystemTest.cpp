/*
 * Plays particle effects in a live scene and checks how many particles live, how they move and
 * look, and which random generators they draw from. A test passes a set-up function to an Effect,
 * steps its scene in fixed frames, then reads the particles back from the system. The first frame
 * emits a burst due at time 0 and leaves its particles at age 0, so times in the checks count from
 * the end of that frame. Particle counts are exact where only bursts emit and approximate where a
 * rate does.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GlobalRandom.h"
#include "engine/core/SeededRandom.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

using engine::ParticleSystem;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float kFrame = 0.02f;

// A live scene with one effect, set up by `setUp` before it wakes (and, with playOnAwake,
// plays).
struct Effect {
  // Owns the object and the system, so the two pointers below are good only while this scene
  // lives.
  engine::Scene scene;
  engine::GameObject* object = nullptr;
  ParticleSystem* system = nullptr;

  template <class F>
  explicit Effect(F&& setUp, Vector3 position = Vector3(0.0f)) {
    // Held to the end of the constructor, so that everything `setUp` changes is in place before
    // the component wakes.
    auto build = scene.Build();
    object = &scene.CreateObject("Effect");
    object->transform().SetPosition(position);
    system = &object->AddComponent<ParticleSystem>();
    // Set before `setUp` runs, so a test can override them. With no steady rate only bursts emit,
    // and the fixed seed makes each run draw the same values.
    system->rateOverTime = 0.0f;
    system->seed = 7;
    setUp(*system);
  }
  void Run(float seconds) { scene.Simulate(seconds, kFrame); }
};

}  // namespace

TEST(ParticleSystem, ABurstEmitsItsCountAsFarAsThePoolHasRoom) {
  struct Case {
    int count;
    int pool;
    int expected;
  };
  for (const Case& c : {Case{30, 100, 30}, Case{150, 100, 100}, Case{0, 10, 0}}) {
    SCOPED_TRACE(c.count);
    Effect effect([&](ParticleSystem& s) {
      s.bursts = {{0.0f, c.count}};
      s.maxParticles = c.pool;
      // A single number fills both ends of the range, so every particle lives 5 s and none dies
      // before the counts are taken.
      s.startLifetime = Vector2(5.0f);
    });
    effect.scene.Frame(kFrame);
    EXPECT_EQ(effect.system->ParticleCount(), c.expected);
    effect.Run(0.9f);
    EXPECT_EQ(effect.system->ParticleCount(), c.expected) << "a burst fires once per cycle";
  }
}

TEST(ParticleSystem, ParticlesDieAtTheirLifetime) {
  Effect effect([](ParticleSystem& s) {
    s.bursts = {{0.0f, 40}};
    s.looping = false;
    s.duration = 0.1f;
    s.startLifetime = Vector2(0.3f, 0.6f);
  });
  effect.scene.Frame(kFrame);
  for (const engine::Particle& p : effect.system->Particles()) {
    EXPECT_GE(p.lifetime, 0.3f);
    EXPECT_LT(p.lifetime, 0.6f);
  }
  std::vector<int> alive;
  // Starts one frame in, because a frame has already run, and goes past 0.6 s, the longest
  // possible life, so that the last count can be zero.
  for (float t = kFrame; t < 0.7f; t += kFrame) {
    effect.scene.Frame(kFrame);
    alive.push_back(effect.system->ParticleCount());
    // Every particle still here is younger than its lifetime.
    for (const engine::Particle& p : effect.system->Particles()) EXPECT_LT(p.age, p.lifetime);
  }
  EXPECT_EQ(alive.front(), 40) << "none dies before 0.3 s";
  // Read backwards the counts must never fall, which means that forwards they never grow. Equal
  // neighbours are allowed.
  EXPECT_TRUE(std::is_sorted(alive.rbegin(), alive.rend()));
  EXPECT_EQ(alive.back(), 0);
  EXPECT_FALSE(effect.system->IsAlive());
}

TEST(ParticleSystem, StopEndsTheEmissionAndLetsTheLivingFinish) {
  Effect effect([](ParticleSystem& s) {
    s.rateOverTime = 50.0f;
    s.startLifetime = Vector2(0.5f);
  });
  effect.Run(1.0f);
  EXPECT_TRUE(effect.system->IsEmitting());
  const int before = effect.system->ParticleCount();
  EXPECT_NEAR(before, 25, 2) << "50 a second living half a second";

  effect.system->Stop();
  // Particles older than 0.3 s at the stop die in this stretch, so some 15 of 25 remain. The next
  // 0.32 s bring the total to 0.52 s, just past the youngest one's 0.5 s.
  effect.Run(0.2f);
  EXPECT_FALSE(effect.system->IsEmitting());
  EXPECT_GT(effect.system->ParticleCount(), 0);
  EXPECT_LT(effect.system->ParticleCount(), before);
  effect.Run(0.32f);
  EXPECT_EQ(effect.system->ParticleCount(), 0);
  EXPECT_FALSE(effect.system->IsAlive());

  effect.system->Play();
  effect.Run(0.2f);
  EXPECT_NEAR(effect.system->ParticleCount(), 10, 1) << "plays again after a stop";
}

TEST(ParticleSystem, CyclesRepeatTheirBurstsOrEndTheEmission) {
  struct Case {
    bool looping;
    int emitted;
    bool emitting;
  };
  // Bursts at 0.25 s of a 0.5 s cycle; 1.6 s passes three of them when looping.
  for (const Case& c : {Case{true, 30, true}, Case{false, 10, false}}) {
    SCOPED_TRACE(c.looping);
    Effect effect([&](ParticleSystem& s) {
      s.looping = c.looping;
      s.duration = 0.5f;
      s.bursts = {{0.25f, 10}};
      // Outlives the run, so the living count equals the total emitted: bursts at 0.25, 0.75 and
      // 1.25 s give 30, and the next would come at 1.75 s.
      s.startLifetime = Vector2(10.0f);
    });
    effect.Run(1.6f);
    EXPECT_EQ(effect.system->ParticleCount(), c.emitted);
    EXPECT_EQ(effect.system->IsEmitting(), c.emitting);
  }
}

TEST(ParticleSystem, DeactivatingClearsTheEffectAndActivatingPlaysItAgain) {
  Effect effect([](ParticleSystem& s) {
    s.looping = false;
    s.bursts = {{0.0f, 12}};
    s.startLifetime = Vector2(5.0f);
  });
  effect.Run(0.5f);
  ASSERT_EQ(effect.system->ParticleCount(), 12);
  effect.object->SetActive(false);
  // No frame runs in between: deactivating must clear the particles at once.
  EXPECT_EQ(effect.system->ParticleCount(), 0);
  effect.Run(0.5f);
  effect.object->SetActive(true);
  effect.scene.Frame(kFrame);
  EXPECT_EQ(effect.system->ParticleCount(), 12) << "played on activation, as a splash is shown";

  // Without playOnAwake it waits for Play.
  effect.system->playOnAwake = false;
  // Off and on again, since `playOnAwake` is consulted on activation. Switching off also clears
  // the 12 particles from before.
  effect.object->SetActive(false);
  effect.object->SetActive(true);
  effect.Run(0.5f);
  EXPECT_EQ(effect.system->ParticleCount(), 0);
}

TEST(ParticleSystem, ParticlesSetOffInsideTheConeAndFallWithGravity) {
  for (const float spread : {0.0f, 30.0f, 180.0f}) {
    SCOPED_TRACE(spread);
    Effect effect(
        [&](ParticleSystem& s) {
          s.bursts = {{0.0f, 200}};
          s.maxParticles = 200;
          s.spread = spread;
          s.startSpeed = Vector2(2.0f, 4.0f);
          s.direction = Vector3(0.0f, 0.0f, 1.0f);
          s.radius = 0.5f;
        },
        Vector3(3.0f, 1.0f, 0.0f));
    // The emitter faces +x: its local +z leaves along world +x.
    effect.object->transform().SetEulerAngles(Vector3(0.0f, 90.0f, 0.0f));
    // The turn above comes before this frame, which emits the burst, so the particles leave in the
    // turned direction.
    effect.scene.Frame(kFrame);
    ASSERT_EQ(effect.system->ParticleCount(), 200);
    float widest = 0.0f;
    for (const engine::Particle& p : effect.system->Particles()) {
      const float speed = glm::length(p.velocity);
      EXPECT_GE(speed, 2.0f - 1e-4f);
      EXPECT_LE(speed, 4.0f + 1e-4f);
      // The angle between the velocity and world +x. Rounding can push the ratio just past 1,
      // where acos gives NaN, hence the clamp.
      widest = std::max(widest, glm::degrees(std::acos(std::clamp(p.velocity.x / speed, -1.0f, 1.0f))));
      // Leaves no room for travel: a frame at speed 4 would add 0.08 to the radius.
      EXPECT_LE(glm::length(p.position - Vector3(3.0f, 1.0f, 0.0f)), 0.5f + 1e-4f);
    }
    EXPECT_LE(widest, spread + 0.01f);
    // `spread` is measured from the axis to the edge, so for 30 the widest of 200 particles must
    // lie between 24 and 30 degrees.
    EXPECT_GE(widest, spread * 0.8f) << "the cone is filled out to its edge";
  }

  Effect falling([](ParticleSystem& s) {
    s.bursts = {{0.0f, 5}};
    s.spread = 0.0f;
    s.startSpeed = Vector2(3.0f);
    s.gravity = 10.0f;
    s.startLifetime = Vector2(5.0f);
  });
  falling.scene.Frame(kFrame);
  falling.Run(0.5f);
  for (const engine::Particle& p : falling.system->Particles()) {
    // 3 - 10 * 0.5 = -2. Gravity acting in the emitting frame too would give -2.2.
    EXPECT_NEAR(p.velocity.y, 3.0f - 10.0f * 0.5f, 1e-3f);
  }
}

TEST(ParticleSystem, SizeAndColourFollowTheirKeysOverTheLife) {
  Effect effect([](ParticleSystem& s) {
    s.bursts = {{0.0f, 3}};
    s.startLifetime = Vector2(1.0f);
    s.startSize = Vector2(0.4f);
    s.sizeOverLifetime = {{0.0f, 1.0f}, {1.0f, 0.0f}};
    s.colorOverLifetime = {{0.0f, Vector3(1.0f, 0.5f, 0.0f), 1.0f}, {0.5f, Vector3(0.0f, 0.5f, 1.0f), 0.0f}};
  });
  effect.scene.Frame(kFrame);
  // Twelve frames bring the age to 0.24 s: size 0.4 * 0.76 = 0.304, and 0.48 of the way to the
  // second colour key.
  effect.Run(0.24f);
  ASSERT_EQ(effect.system->ParticleCount(), 3);
  for (const engine::Particle& p : effect.system->Particles()) {
    const float towardBlue = p.age / 0.5f;
    EXPECT_NEAR(p.size, 0.4f * (1.0f - p.age), 1e-4f);
    EXPECT_NEAR(p.color.x, 1.0f - towardBlue, 1e-4f);
    EXPECT_NEAR(p.color.y, 0.5f, 1e-4f);
    EXPECT_NEAR(p.color.z, towardBlue, 1e-4f);
    EXPECT_NEAR(p.color.w, 1.0f - towardBlue, 1e-4f);
  }
  // Age is now about 0.74 s, past the last colour key at 0.5 s but short of the 1 s lifetime.
  effect.Run(0.5f);
  for (const engine::Particle& p : effect.system->Particles()) {
    EXPECT_EQ(p.color.w, 0.0f) << "held after the last key";
  }
}

TEST(ParticleSystem, DrawsFromItsOwnGeneratorOnly) {
  // What a level and the rest of the game would draw, with and without effects playing.
  auto draws = [](bool effects) {
    // This source outlives a call, so it is reset for both runs to start alike.
    engine::SeedSource::SetSeed(11);
    engine::SeededRandom level(2024);
    std::vector<double> seen;
    engine::Scene scene;
    scene.random().Seed(11);
    {
      auto build = scene.Build();
      for (int i = 0; i < 3 && effects; ++i) {
        auto& system = scene.CreateObject("Effect").AddComponent<ParticleSystem>();
        system.rateOverTime = 200.0f;
        system.spread = 90.0f;
        system.radius = 1.0f;
        system.startSpeed = Vector2(1.0f, 5.0f);
        // Covers a given seed and zero alike; neither may disturb the other generators.
        system.seed = i == 0 ? 5 : 0;
      }
    }
    for (int frame = 0; frame < 30; ++frame) {
      scene.Frame(kFrame);
      // Sampled after each frame, so a single extra draw by an effect would shift the values that
      // follow.
      seen.push_back(level.NextDouble());
      seen.push_back(scene.random().Value());
      seen.push_back(static_cast<double>(engine::SeedSource::Next()));
    }
    if (auto* world = scene.GetSystem<engine::ParticleWorld>()) {
      EXPECT_EQ(world->SystemCount(), 3u);
    }
    return seen;
  };
  EXPECT_EQ(draws(true), draws(false));

  // And an effect with a seed plays the same whatever else has drawn.
  auto firstSpeeds = [](int otherDraws) {
    Effect effect([](ParticleSystem& s) {
      s.bursts = {{0.0f, 8}};
      s.startSpeed = Vector2(1.0f, 9.0f);
    });
    // Gives the scene's generator another seed and another position in each call, before the frame
    // that emits. Equal speeds then show that only the effect's own seed of 7 matters.
    effect.scene.random().Seed(static_cast<uint64_t>(otherDraws) + 1);
    for (int i = 0; i < otherDraws; ++i) effect.scene.random().Value();
    effect.scene.Frame(kFrame);
    std::vector<float> speeds;
    for (const engine::Particle& p : effect.system->Particles()) speeds.push_back(glm::length(p.velocity));
    return speeds;
  };
  EXPECT_EQ(firstSpeeds(0), firstSpeeds(100));
}
