#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/scene/Scene.h"
#include "game/generation/ObstacleSettingNumber.h"
#include "game/hazards/ObstacleSpeedUp.h"
#include "game/hazards/ObstacleSpeedUpFloor.h"
#include "tests/game/hazards/FloorLevel.h"

using engine::GameObject;
using engine::Vector3;
using hazards_test::FloorLevel;

namespace {

// The floor's pads (its children with a speed-up on them), in child order: the first pad,
// then the copies.
std::vector<Vector3> Pads(const GameObject& floor) {
  std::vector<Vector3> out;
  for (const engine::Transform* child : floor.transform().Children()) {
    if (child->gameObject().GetComponent<ObstacleSpeedUp>()) out.push_back(child->LocalPosition());
  }
  return out;
}

}  // namespace

// The level's floor shows `count` pads on a diagonal, each 1.5 further along the track and
// 1.5 further to the one side the floor picked; a count of 0 or 1 keeps the first pad alone.
// The side comes from the scene's global source, so both turn up over a few run seeds.
TEST(ObstacleSpeedUpFloor, LaysItsPadsOnADiagonalToOneSide) {
  const struct {
    int count;
    size_t pads;
  } cases[] = {{0, 1}, {1, 1}, {2, 2}, {5, 5}};
  std::set<float> sides;
  for (const auto& c : cases) {
    for (uint64_t run = 0; run < 4; ++run) {
      SCOPED_TRACE("count " + std::to_string(c.count) + ", run " + std::to_string(run));
      FloorLevel level("floor.speedUp", c.count, 7.0f);
      ASSERT_TRUE(level.checked->problems.empty()) << level.checked->ProblemText();
      level.scene->random().Seed(run);
      level.Build();
      const GameObject* floor = level.Placed();
      ASSERT_TRUE(floor);
      const std::vector<Vector3> pads = Pads(*floor);
      ASSERT_EQ(pads.size(), c.pads);
      for (size_t i = 1; i < pads.size(); ++i) {
        const float side = (pads[i].x - pads[0].x) / static_cast<float>(i);
        EXPECT_FLOAT_EQ(std::abs(side), 1.5f);
        EXPECT_FLOAT_EQ(side, pads[1].x - pads[0].x) << "one side for the whole floor";
        EXPECT_FLOAT_EQ(pads[i].z - pads[0].z, 1.5f * static_cast<float>(i));
        EXPECT_EQ(pads[i].y, pads[0].y);
        sides.insert(side);
      }
    }
  }
  EXPECT_EQ(sides.size(), 2u) << "both sides over the runs";
}

// Without a pool in the scene the floor keeps its first pad alone.
TEST(ObstacleSpeedUpFloor, WithoutAPoolNoPadsAreAdded) {
  engine::Scene scene;
  ObstacleSpeedUpFloor* floor = nullptr;
  scene.Load([&](engine::Scene& s) {
    auto build = s.Build();
    GameObject& object = s.CreateObject("Floor");
    floor = &object.AddComponent<ObstacleSpeedUpFloor>();
    GameObject& pad = s.CreateObject("Pad", &object.transform());
    pad.AddComponent<ObstacleSpeedUp>();
    floor->aid = &pad;
  });
  floor->ObstaclePassNumber(5, 0.0f, ObstacleSettingNumber{});
  EXPECT_EQ(Pads(floor->gameObject()).size(), 1u);
}

// A floor the pool hands out again keeps the pads of its new pass only.
TEST(ObstacleSpeedUpFloor, AFloorTakenAgainFromThePoolShowsOnlyItsNewPads) {
  FloorLevel level("floor.speedUp", 4, 7.0f);
  ASSERT_TRUE(level.checked->problems.empty()) << level.checked->ProblemText();
  level.Build();
  level.Build();
  ASSERT_TRUE(level.Placed());
  EXPECT_EQ(Pads(*level.Placed()).size(), 4u);
}
