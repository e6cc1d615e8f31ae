#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/scene/Scene.h"
#include "game/flow/LevelController.h"
#include "game/presentation/CloudMove.h"
#include "game/presentation/OnlyShow.h"
#include "game/presentation/RotateSelf.h"
#include "game/presentation/UiLookAtCamera.h"
#include "tests/support/VectorAsserts.h"

using engine::Vector3;

namespace {

constexpr double kFrame = 1.0 / 60.0;

void Frames(engine::Scene& scene, int n, double dt = kFrame) {
  for (int i = 0; i < n; ++i) scene.Frame(dt);
}

template <class T>
T& Make(engine::Scene& scene, Vector3 at = Vector3(0.0f)) {
  T* made = nullptr;
  scene.Load([&](engine::Scene& s) {
    auto& object = s.CreateObject("Prop");
    object.transform().SetLocalPosition(at);
    made = &object.AddComponent<T>();
  });
  return *made;
}

}  // namespace

// A cloud swings between where it starts and the coordinate `distance`, each leg a linear
// move of its own time, on its one axis.
TEST(CloudMove, SwingsBetweenItsStartAndTheFarEnd) {
  for (const bool updown : {true, false}) {
    SCOPED_TRACE(updown ? "up and down" : "across");
    engine::Scene scene;
    CloudMove& cloud = Make<CloudMove>(scene, {2, 2, 7});
    cloud.updown = updown;
    cloud.distance = 5.0f;
    cloud.upTime = 1.0f;
    cloud.downTime = 0.5f;
    const auto axis = [&] {
      const Vector3 p = cloud.transform().LocalPosition();
      return updown ? p.y : p.x;
    };
    float low = 100.0f, high = -100.0f;
    std::vector<float> samples;
    for (int i = 0; i < 60 * 6; ++i) {
      Frames(scene, 1);
      low = std::min(low, axis());
      high = std::max(high, axis());
      samples.push_back(axis());
    }
    EXPECT_NEAR(low, 2.0f, 1e-4f);
    EXPECT_NEAR(high, 5.0f, 1e-4f);
    EXPECT_NEAR(samples[30], 3.5f, 0.06f) << "halfway up after half a second: linear";
    EXPECT_EQ(cloud.transform().LocalPosition().z, 7.0f);
    EXPECT_EQ(updown ? cloud.transform().LocalPosition().x : cloud.transform().LocalPosition().y, 2.0f);
    EXPECT_NEAR(cloud.Legs(), 9, 1) << "6 s of 1.5 s swings";
  }
}

// With its defaults (legs of no time) and with `distance` at the start, a cloud stays put
// but keeps running its legs: one a frame, never a loop within a frame.
TEST(CloudMove, LegsOfNoTimeTakeAFrameEach) {
  engine::Scene scene;
  CloudMove& cloud = Make<CloudMove>(scene, {0, 3, 0});
  cloud.distance = 3.0f;
  Frames(scene, 1);
  EXPECT_EQ(cloud.Legs(), 1);
  Frames(scene, 100);
  EXPECT_EQ(cloud.Legs(), 101);
  EXPECT_EQ(cloud.transform().LocalPosition().y, 3.0f);

  engine::Scene moving;
  CloudMove& jumpy = Make<CloudMove>(moving, {0, 1, 0});
  jumpy.distance = 4.0f;
  Frames(moving, 2);
  EXPECT_EQ(jumpy.transform().LocalPosition().y, 4.0f) << "the first leg lands at the next frame";
  Frames(moving, 1);
  EXPECT_EQ(jumpy.transform().LocalPosition().y, 1.0f);
}

// The spinner runs up by addSpeed a frame, turns by speed × frame time, and runs down to
// rest: a last step below zero turns it back a little, and the next frame it rests.
TEST(RotateSelf, RunsUpTurnsAndRunsDownToRest) {
  {
    engine::Scene scene;
    RotateSelf& spinner = Make<RotateSelf>(scene, {3, 0, 0});
    Frames(scene, 30);
    EXPECT_EQ(spinner.speed, 0.0f) << "its defaults rest";
    testing_support::ExpectVec(spinner.transform().Position(), {3, 0, 0});
  }
  {
    engine::Scene scene;
    RotateSelf& spinner = Make<RotateSelf>(scene, {3, 0, 0});
    spinner.running = true;
    spinner.addSpeed = 5.0f;
    Frames(scene, 4);  // speeds 0, 5, 10, 15 as it turns: 30° a second for a frame in all
    EXPECT_EQ(spinner.speed, 20.0f);
    Frames(scene, 10);
    EXPECT_EQ(spinner.speed, 20.0f) << "held at maxSpeed";
    // About the world origin it travels round a circle, turning clockwise from above.
    EXPECT_NEAR(glm::length(spinner.transform().Position()), 3.0f, 1e-4f);
    EXPECT_LT(spinner.transform().Position().z, 0.0f) << "+x turns toward −z";
  }
  {
    engine::Scene scene;
    RotateSelf& spinner = Make<RotateSelf>(scene);
    spinner.speed = 0.05f;
    spinner.addSpeed = 0.1f;
    spinner.aroundSelf = true;
    const float before = engine::math::Yaw(spinner.transform().Rotation());
    Frames(scene, 1);
    EXPECT_FLOAT_EQ(spinner.speed, -0.05f);
    EXPECT_NEAR(engine::math::Yaw(spinner.transform().Rotation()), engine::math::Wrap360(before - 0.05f / 60.0f), 1e-4f);
    Frames(scene, 1);
    EXPECT_EQ(spinner.speed, 0.0f);
  }
  {
    engine::Scene scene;
    RotateSelf& spinner = Make<RotateSelf>(scene);
    spinner.running = true;
    spinner.speed = 20.0f;
    Frames(scene, 30);
    testing_support::ExpectVec(spinner.transform().Position(), {0, 0, 0});
    EXPECT_NEAR(engine::math::Yaw(spinner.transform().Rotation()), 10.0f, 0.2f) << "at the origin it spins in place";
  }
}

TEST(RotateSelf, TimeUpdateRunsWhenTheTimeIsPastTheRunUp) {
  const struct {
    int time;
    bool running;
  } cases[] = {{3, false}, {4, true}, {0, false}};
  for (const auto& c : cases) {
    RotateSelf spinner;
    spinner.TimeUpdate(c.time);
    EXPECT_EQ(spinner.running, c.running) << c.time;
    EXPECT_FLOAT_EQ(spinner.addSpeed, 20.0f / 240.0f);
  }
}

// One variant stays: `show` and the pass children, or a drawn child past the first;
// children are never drawn for when there is nothing to draw from.
TEST(OnlyShow, KeepsOneVariantAndThePassChildren) {
  struct Case {
    const char* name;
    int children;
    int show;                // -1: none
    std::vector<int> pass;
    std::vector<bool> active;  // empty: whatever was drawn, one of 1 onward
    bool draws;
  };
  const Case cases[] = {
      {"show set", 4, 2, {0}, {true, false, true, false}, false},
      {"one child and nothing shown: only pass stays", 1, -1, {}, {false}, true},
      {"a draw among children 1 onward", 5, -1, {0}, {}, true},
      {"no children", 0, -1, {}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Scene scene;
    OnlyShow* only = nullptr;
    LevelController* level = nullptr;
    std::vector<engine::GameObject*> kids;
    scene.Load([&](engine::Scene& s) {
      level = &s.CreateObject("Level").AddComponent<LevelController>();
      auto& object = s.CreateObject("Variants");
      for (int i = 0; i < c.children; ++i) kids.push_back(&s.CreateObject("Variant", &object.transform()));
      only = &object.AddComponent<OnlyShow>();
      if (c.show >= 0) only->show = kids[static_cast<size_t>(c.show)];
      for (int p : c.pass) only->pass.emplace_back(kids[static_cast<size_t>(p)]);
    });
    level->Rand = engine::SeededRandom(7);
    engine::SeededRandom untouched(7);
    Frames(scene, 1);
    std::vector<bool> active;
    for (auto* k : kids) active.push_back(k->ActiveSelf());
    if (!c.active.empty()) {
      EXPECT_EQ(active, c.active);
    } else if (c.children > 0) {
      EXPECT_TRUE(active[0]);
      EXPECT_EQ(std::count(active.begin() + 1, active.end(), true), 1);
      EXPECT_TRUE(active[static_cast<size_t>(only->index)]);
    }
    EXPECT_EQ(level->Rand.Next(0, 1000000) != untouched.Next(0, 1000000), c.draws)
        << "a draw advances the level's generator";
  }
}

// A label pinned with a pitch holds it whatever its parent does; without one it holds the
// rotation its parent had on the first frame.
TEST(UiLookAtCamera, HoldsItsWorldRotationWhileItsParentTurns) {
  for (const float pitch : {30.0f, 0.0f}) {
    SCOPED_TRACE(pitch);
    engine::Scene scene;
    engine::Transform* parent = nullptr;
    UiLookAtCamera* label = nullptr;
    scene.Load([&](engine::Scene& s) {
      parent = &s.CreateObject("Ambulance").transform();
      parent->SetLocalRotation(engine::math::AngleAxis(40.0f, engine::math::kUp));
      label = &s.CreateObject("Label", parent).AddComponent<UiLookAtCamera>();
      label->x = pitch;
    });
    const engine::Quaternion held = pitch != 0.0f ? engine::math::AngleAxis(pitch, engine::math::kRight)
                                                  : engine::math::AngleAxis(40.0f, engine::math::kUp);
    Frames(scene, 1);  // the first frame takes the parent's rotation
    for (int i = 0; i < 20; ++i) {
      parent->Rotate(engine::math::kUp, 9.0f, true);
      Frames(scene, 1);
      EXPECT_LT(engine::math::Angle(label->transform().Rotation(), held), 0.01f) << "frame " << i;
    }
    label->m_UseRelativeRotation = false;
    parent->Rotate(engine::math::kUp, 9.0f, true);
    Frames(scene, 1);
    EXPECT_GT(engine::math::Angle(label->transform().Rotation(), held), 5.0f) << "switched off, it turns along";
  }
}
