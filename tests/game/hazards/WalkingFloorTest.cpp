#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/SeededRandom.h"
#include "engine/ragdoll/Puppet.h"
#include "engine/ragdoll/PuppetWorld.h"
#include "engine/scene/Scene.h"
#include "game/casualties/InjuredPerson.h"
#include "game/common/DictPool.h"
#include "game/hazards/ObstacleWalkingFloor.h"
#include "tests/game/hazards/FloorLevel.h"

using engine::GameObject;
using engine::Vector3;
using hazards_test::FloorLevel;

namespace {

constexpr double kStep = engine::Time::kFixedDeltaTime;  // one frame, one physics step

struct Member {
  InjuredType type;
  float x, z;   // local, on the floor
  float speed;  // forward, units per second
};

// What the floor made, member by member: its kind, where it stands and how fast it walks.
std::vector<Member> Crowd(const ObstacleWalkingFloor& floor) {
  std::vector<Member> out;
  for (const auto& entry : floor.list) {
    const GameObject* member = entry.Get();
    if (!member) continue;
    const InjuredPerson* person = member->GetComponentInChildren<InjuredPerson>(true);
    const Vector3 p = member->transform().LocalPosition();
    out.push_back({person ? person->type : InjuredType::None, p.x, p.z,
                   person ? person->MoveVelocity.z : -1.0f});
  }
  return out;
}

FloorLevel WalkingLevel(int count, float width, float walkSpeed) {
  return FloorLevel("floor.walking.1", count, width, [walkSpeed](testing_support::ContentTexts& t) {
    hazards_test::TemplateFields(t, "floors.json", "floor.walking.1", "ObstacleWalkingFloor")["walkSpeed"] =
        walkSpeed;
  });
}

}  // namespace

// Ten members of the first level's floor on a track 4.5 wide (four columns and rows, at
// −1.75, −0.75, 0.25 and 1.25), from the level's seed as the real placement lays them. The
// placement passes the count while the floor is still inactive, and every member still gets
// its kind: the template's walkers lie where the draw or a member ahead says so. Members 1
// and 5 would walk but have an earlier member ahead on their column or to their left; 4 and
// 8 share a cell and both walk, since one on the same cell is not ahead. With walkSpeed 0
// the draws are the same and the walkers stand.
TEST(ObstacleWalkingFloor, TheLevelSeedGivesEachMemberItsCellKindAndSpeed) {
  const Member golden[] = {
      {InjuredType::Stomachache, -0.75f, -0.75f, 0.0f}, {InjuredType::Stomachache, -0.75f, -1.75f, 0.0f},
      {InjuredType::Stomachache, 1.25f, 1.25f, 0.0f},   {InjuredType::Stomachache, -1.75f, -1.75f, 0.0f},
      {InjuredType::Walking, -0.75f, 0.25f, 0.985322f}, {InjuredType::Stomachache, 0.25f, -0.75f, 0.0f},
      {InjuredType::Stomachache, -1.75f, -1.75f, 0.0f}, {InjuredType::Stomachache, 0.25f, -1.75f, 0.0f},
      {InjuredType::Walking, -0.75f, 0.25f, 0.968892f}, {InjuredType::Stomachache, -0.75f, -0.75f, 0.0f},
  };
  for (const float walkSpeed : {1.6f, 0.0f}) {
    SCOPED_TRACE("walkSpeed " + std::to_string(walkSpeed));
    FloorLevel level = WalkingLevel(10, 4.5f, walkSpeed);
    ASSERT_TRUE(level.checked->problems.empty()) << level.checked->ProblemText();
    ASSERT_EQ(level.seed, 101);
    level.Build();
    GameObject* placed = level.Placed();
    ASSERT_TRUE(placed);
    auto* floor = placed->GetComponent<ObstacleWalkingFloor>();
    ASSERT_TRUE(floor);
    EXPECT_TRUE(placed->ActiveInHierarchy());
    const std::vector<Member> crowd = Crowd(*floor);
    ASSERT_EQ(crowd.size(), std::size(golden));
    EXPECT_EQ(floor->speedList, std::vector<float>(10, 0.0f));
    for (size_t i = 0; i < crowd.size(); ++i) {
      SCOPED_TRACE("member " + std::to_string(i));
      EXPECT_EQ(crowd[i].type, golden[i].type);
      EXPECT_EQ(crowd[i].x, golden[i].x);
      EXPECT_EQ(crowd[i].z, golden[i].z);
      EXPECT_NEAR(crowd[i].speed, golden[i].speed * walkSpeed / 1.6f, 1e-5f);
      const GameObject* member = floor->list[i].Get();
      EXPECT_EQ(member->transform().Parent(), &placed->transform());
      EXPECT_EQ(member->Name(), "Casualty Walking 1") << "a pool copy, named as its template";
    }
    // A catch takes one member away; a transform that is no member changes nothing.
    const GameObject* third = floor->list[2].Get();
    floor->Out(placed->transform());
    floor->Out(third->transform());
    ASSERT_EQ(floor->list.size(), 9u);
    for (const auto& entry : floor->list) EXPECT_NE(entry.Get(), third);
    EXPECT_EQ(floor->list[1].Get()->transform().LocalPosition().z, -1.75f);
    EXPECT_EQ(floor->list[2].Get()->transform().LocalPosition().x, -1.75f);
  }
}

// A side of 5 puts the columns on whole units from −2 to 2 and the rows too; a count of 0
// makes an empty crowd and leaves the level's generator where it was.
TEST(ObstacleWalkingFloor, CountsAndSidesLayTheirCellsAndDrawOnlyForMembers) {
  {
    FloorLevel level = WalkingLevel(40, 5.0f, 1.0f);
    ASSERT_TRUE(level.checked->problems.empty()) << level.checked->ProblemText();
    level.Build();
    const auto* floor = level.Placed()->GetComponent<ObstacleWalkingFloor>();
    const std::vector<Member> crowd = Crowd(*floor);
    ASSERT_EQ(crowd.size(), 40u);
    bool walkers = false, lying = false;
    for (const Member& m : crowd) {
      EXPECT_EQ(m.x, std::round(m.x));
      EXPECT_EQ(m.z, std::round(m.z));
      EXPECT_LE(std::abs(m.x), 2.0f);
      EXPECT_LE(std::abs(m.z), 2.0f);
      walkers |= m.type == InjuredType::Walking;
      lying |= m.type == InjuredType::Stomachache;
      if (m.type == InjuredType::Walking) {
        EXPECT_GE(m.speed, 0.25f);
        EXPECT_LT(m.speed, 1.0f);
      }
    }
    EXPECT_TRUE(walkers && lying);
  }
  {
    FloorLevel level = WalkingLevel(0, 4.5f, 1.0f);
    ASSERT_TRUE(level.checked->problems.empty()) << level.checked->ProblemText();
    level.Build();
    const auto* floor = level.Placed()->GetComponent<ObstacleWalkingFloor>();
    EXPECT_TRUE(floor->list.empty());
    EXPECT_TRUE(floor->speedList.empty());
    engine::SeededRandom fresh(level.seed);
    EXPECT_EQ(level.level->Rand.NextDouble(), fresh.NextDouble());
  }
}

// A play rebuild takes the floor back from the pool with its old crowd under it: the floor
// hands that crowd back and shows only the new one.
TEST(ObstacleWalkingFloor, AFloorTakenAgainFromThePoolShowsOnlyItsNewCrowd) {
  FloorLevel level = WalkingLevel(6, 7.0f, 1.0f);
  ASSERT_TRUE(level.checked->problems.empty()) << level.checked->ProblemText();
  level.Build();
  GameObject* first = level.Placed();
  ASSERT_TRUE(first);
  const std::vector<Member> before = Crowd(*first->GetComponent<ObstacleWalkingFloor>());
  level.Build();
  GameObject* again = level.Placed();
  ASSERT_EQ(again, first) << "the pool hands out the same floor";
  EXPECT_EQ(again->transform().ChildCount(), first->GetComponent<ObstacleWalkingFloor>()->list.size() +
                                                 /*the mat's own children*/ 4);
  const std::vector<Member> after = Crowd(*again->GetComponent<ObstacleWalkingFloor>());
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].x, before[i].x) << "the same seed lays the same crowd";
    EXPECT_EQ(after[i].z, before[i].z);
  }
}

// Without a track the floor is 5 wide, and without a pool its members are plain copies.
TEST(ObstacleWalkingFloor, WithoutTrackOrPoolMembersArePlainCopiesOnAFiveUnitSquare) {
  engine::Scene scene;
  ObstacleWalkingFloor* floor = nullptr;
  GameObject* person = nullptr;
  scene.Load([&](engine::Scene& s) {
    auto build = s.Build();
    person = &s.CreateTemplate("Person");
    GameObject& object = s.CreateObject("Floor");
    object.SetActive(false);
    floor = &object.AddComponent<ObstacleWalkingFloor>();
    floor->injured = person;
  });
  floor->ObstaclePassNumber(8, 3.0f, ObstacleSettingNumber{});
  ASSERT_EQ(floor->list.size(), 8u);
  for (const auto& entry : floor->list) {
    const GameObject* member = entry.Get();
    EXPECT_EQ(member->transform().Parent(), &floor->transform());
    EXPECT_FALSE(member->IsTemplate());
    const Vector3 p = member->transform().LocalPosition();
    EXPECT_EQ(p.x, std::round(p.x));
    EXPECT_LE(std::abs(p.x), 2.0f);
    EXPECT_LE(std::abs(p.z), 2.0f);
  }
}

// The members made while the floor was inactive live once the placement shows it: walkers
// walk forward at their own speeds, the others stay where they are.
TEST(ObstacleWalkingFloor, MembersMadeWhileTheFloorWasInactiveLiveOnceItIsShown) {
  FloorLevel level = WalkingLevel(10, 7.0f, 1.0f);
  ASSERT_TRUE(level.checked->problems.empty()) << level.checked->ProblemText();
  level.level->levelIndex = 0;
  level.scene->Frame(kStep);  // the game's own build, on the first frame
  ASSERT_TRUE(level.Placed());
  const auto* floor = level.Placed()->GetComponent<ObstacleWalkingFloor>();
  struct Watched {
    const InjuredPerson* person;
    float z;
  };
  std::vector<Watched> watched;
  for (const auto& entry : floor->list) {
    const InjuredPerson* person = entry.Get()->GetComponentInChildren<InjuredPerson>();
    ASSERT_TRUE(person);
    watched.push_back({person, person->transform().Position().z});
  }
  constexpr float kSeconds = 1.0f;
  for (int frame = 0; frame < 50; ++frame) level.scene->Frame(kStep);
  int walkers = 0;
  for (const Watched& w : watched) {
    const float moved = w.person->transform().Position().z - w.z;
    if (w.person->type == InjuredType::Walking) {
      ++walkers;
      EXPECT_GT(moved, 0.5f * w.person->MoveVelocity.z * kSeconds);
      EXPECT_LT(moved, 1.5f * w.person->MoveVelocity.z * kSeconds);
    } else {
      EXPECT_NEAR(moved, 0.0f, 0.05f);
    }
  }
  EXPECT_GT(walkers, 0);
}

// Every floor's crowd, from its own walking template, for two seconds of real physics near
// it: a member made to lie sits holding its stomach, its hips low and where it was placed,
// and keeps its balance; a walker walks forward upright. The members get their kind while
// their floor is inactive, before their first frame, so a sitter's puppet must start in the
// sitting pose or be pulled over into it; that holds whether the crowd's bodies enter the
// world at once or only when the runner comes near. A walker made on another member's cell
// starts inside that member's body and may be pushed over, so it is not held to walking.
TEST(ObstacleWalkingFloor, LyingMembersSitStillAndWalkersWalkUpright) {
  constexpr int kFrames = 100;
  constexpr float kSeconds = kFrames * static_cast<float>(kStep);
  struct Case {
    const char* floor;
    int farFrames;  // frames the crowd runs on its animation only, far from the runner
  };
  for (const Case& k : {Case{"floor.walking.1", 0}, Case{"floor.walking.2", 0}, Case{"floor.walking.3", 0},
                        Case{"floor.walking.1", 50}}) {
    SCOPED_TRACE(std::string(k.floor) + " after " + std::to_string(k.farFrames) + " frames far away");
    FloorLevel level(k.floor, 10, 7.0f);
    ASSERT_TRUE(level.checked->problems.empty()) << level.checked->ProblemText();
    level.level->levelIndex = 0;
    level.scene->Frame(kStep);  // the game's own build, on the first frame
    GameObject* placed = level.Placed();
    ASSERT_TRUE(placed);
    const auto* floor = placed->GetComponent<ObstacleWalkingFloor>();
    engine::PuppetWorld& puppets = engine::PuppetWorld::Of(*level.scene);
    if (k.farFrames > 0) {
      GameObject& far = level.scene->CreateObject("Far Away");
      far.transform().SetPosition({0, 0, -1000});
      puppets.SetFocus(&far.transform());
      for (int frame = 0; frame < k.farFrames; ++frame) level.scene->Frame(kStep);
      ASSERT_EQ(puppets.PuppetsWithBodies(), 0u);
    }
    puppets.SetFocus(&placed->transform());
    const float ground = placed->transform().Position().y;
    struct Watched {
      const InjuredPerson* person;
      Vector3 cell;  // local, on the floor
      Vector3 hips;  // world, at the start
      bool fell = false;
      float highest = -1e9f, lowest = 1e9f;  // the hips above the floor after the first 0.2 s, metres
    };
    std::vector<Watched> crowd;
    for (const auto& entry : floor->list) {
      const InjuredPerson* person = entry.Get()->GetComponentInChildren<InjuredPerson>();
      ASSERT_TRUE(person && person->body && person->puppet);
      crowd.push_back({person, entry.Get()->transform().LocalPosition(), person->body->Position()});
    }
    for (int frame = 0; frame < kFrames; ++frame) {
      level.scene->Frame(kStep);
      for (Watched& w : crowd) {
        const float y = w.person->body->Position().y - ground;
        w.fell |= !w.person->puppet->IsBalanced();
        if (frame >= 10) w.highest = std::max(w.highest, y), w.lowest = std::min(w.lowest, y);
      }
    }
    int sitters = 0, walkers = 0;
    for (size_t i = 0; i < crowd.size(); ++i) {
      const Watched& w = crowd[i];
      SCOPED_TRACE("member " + std::to_string(i));
      EXPECT_TRUE(w.person->puppet->HasBodies()) << "its bodies are in the world";
      const Vector3 now = w.person->body->Position();
      if (w.person->type == InjuredType::Stomachache) {
        ++sitters;
        EXPECT_FALSE(w.fell);
        EXPECT_LT(w.highest, 0.4f) << "sitting, not standing";
        EXPECT_GT(w.lowest, 0.05f);
        EXPECT_LT(std::hypot(now.x - w.hips.x, now.z - w.hips.z), 0.2f) << "where it was placed";
        continue;
      }
      ASSERT_EQ(w.person->type, InjuredType::Walking);
      const bool shared = std::any_of(crowd.begin(), crowd.end(), [&](const Watched& o) {
        return &o != &w && o.cell.x == w.cell.x && o.cell.z == w.cell.z;
      });
      if (shared) continue;
      ++walkers;
      EXPECT_FALSE(w.fell);
      EXPECT_GT(w.lowest, 0.6f) << "upright";
      EXPECT_GT(now.z - w.hips.z, 0.5f * w.person->MoveVelocity.z * kSeconds) << "walking forward";
    }
    EXPECT_GT(sitters, 0);
    EXPECT_GT(walkers, 0);
  }
}
