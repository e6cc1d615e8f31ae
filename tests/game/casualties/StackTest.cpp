#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/SeededRandom.h"
#include "engine/ragdoll/FallBehaviour.h"
#include "engine/ragdoll/Puppet.h"
#include "game/casualties/InjuredController.h"
#include "game/casualties/InjuredPerson.h"
#include "game/common/Common.h"
#include "game/generation/ObstacleSettingNumber.h"
#include "game/hazards/ObstacleWalkingFloor.h"
#include "game/player/PlayerController.h"
#include "tests/game/casualties/StackFixture.h"
#include "tests/game/content/DefaultContent.h"

using engine::Vector3;
using stack_test::kStep;
using stack_test::StackScene;

namespace {

// Metres the runner covers in one physics step at its content speed (6.5 units a second):
// casualties this many steps apart along its way are caught that many steps apart.
float Spacing(const StackScene& s, int steps) { return s.runner->speedForward * kStep * static_cast<float>(steps); }

// How high above the runner's origin a caught casualty hangs for its drop (its root's local
// height, where it stays while it is carried).
float DropHeight(const InjuredPerson& p) { return p.parentBody->LocalPosition().y; }

}  // namespace

// Casualties caught in quick succession drop from one slot higher each, and one more tenth
// for each already on the stretcher; a burst ends 0.1 s a casualty plus 0.2 s after its
// last drop.
TEST(CatchStack, DropHeightsFollowTheBurstAndTheStack) {
  struct Case {
    const char* what;
    std::vector<int> stepsAfterFirst;  // when each catch comes, in physics steps after the first
    std::vector<float> heights;
  };
  const Case cases[] = {
      {"one catch", {0}, {1.0f}},
      {"a second one second later, the burst over", {0, 50}, {1.0f, 1.1f}},
      {"a second 0.2 s after the first", {0, 10}, {1.0f, 1.6f}},
      {"a third 0.3 s after the first", {0, 10, 15}, {1.0f, 1.6f, 2.2f}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    StackScene s;
    std::vector<InjuredPerson*> people;
    for (int steps : k.stepsAfterFirst) {
      people.push_back(&s.Place("Casualty Lying 1", {0, 0, 4.0f + Spacing(s, steps)}));
    }
    ASSERT_TRUE(s.Caught(people));
    for (size_t i = 0; i < people.size(); ++i) EXPECT_NEAR(DropHeight(*people[i]), k.heights[i], 1e-4f) << i;
  }
}

// The burst list hands out the slots: seven catches get 0 to 6 and the eighth 0 again; a
// casualty caught again within its burst gets its first slot; the burst ends the scheduled
// while after the last drop unless a catch comes first.
TEST(InjuredController, SlotsOfABurst) {
  StackScene s;
  InjuredController& burst = *s.runner->gameObject().GetComponent<InjuredController>();
  std::vector<engine::GameObject*> roots;
  for (int i = 0; i < 8; ++i) roots.push_back(&s.scene.CreateObject("Root " + std::to_string(i)));
  for (int i = 0; i < 7; ++i) EXPECT_EQ(burst.Join(&roots[i]->transform()), i);
  EXPECT_TRUE(burst.injureds.empty()) << "the seventh ends the burst";
  EXPECT_EQ(burst.Join(&roots[7]->transform()), 0);

  EXPECT_EQ(burst.Join(&roots[0]->transform()), 1);
  EXPECT_EQ(burst.Join(&roots[7]->transform()), 0) << "caught again: its first slot";
  EXPECT_EQ(burst.Join(&roots[1]->transform()), 3);
  ASSERT_EQ(burst.injureds.size(), 4u);

  burst.Remove(nullptr);  // ends 0.1 × 4 + 0.2 s from now
  s.For(0.56f);
  EXPECT_EQ(burst.injureds.size(), 4u);
  s.For(0.06f);
  EXPECT_TRUE(burst.injureds.empty());

  EXPECT_EQ(burst.Join(&roots[2]->transform()), 0);
  burst.Remove(nullptr);
  s.For(0.2f);
  EXPECT_EQ(burst.Join(&roots[3]->transform()), 1) << "a catch before the end goes on with the burst";
  s.For(0.5f);
  EXPECT_EQ(burst.injureds.size(), 2u) << "the catch cancelled the end";
}

// Seven casualties of every kind caught in a row pile up on the stretcher; two seconds of
// running and steering from side to side, knocked back and sped up, later every one still
// lies on it, above its bed and within its walls, the pile has settled, and the runner
// counts seven.
TEST(CatchStack, ABurstOfSevenStaysOnTheStretcherWhileTheRunnerSteers) {
  StackScene s;
  const char* kinds[] = {"Casualty Lying 1",   "Casualty Sitting 1", "Casualty Walking 1", "Casualty Lying 2",
                         "Casualty Sitting 2", "Casualty Walking 2", "Casualty Lying 3"};
  std::vector<InjuredPerson*> people;
  for (int i = 0; i < 7; ++i) people.push_back(&s.Place(kinds[i], {0, 0, 4.0f + 1.0f * static_cast<float>(i)}));
  ASSERT_TRUE(s.Caught(people));
  EXPECT_EQ(s.runner->InjuredCount(), 7);
  for (size_t i = 0; i < people.size(); ++i) {
    EXPECT_NEAR(DropHeight(*people[i]), 1.0f + 0.5f * static_cast<float>(i) + 0.1f * static_cast<float>(i), 0.11f)
        << "one slot higher each";
  }

  const float bed = s.BedTop();
  float lowest = 100.0f, widest = 0.0f, longest = 0.0f, shaking = 0.0f;
  for (int i = 0; i < 50 * 2; ++i) {
    // Side to side across the track, as a player dodges.
    s.runner->moveDistance = (i / 25) % 2 == 0 ? 2.5f : -2.5f;
    // Knocked back by a barrier, then sped up by a gate.
    if (i == 30) s.runner->HitBack(3.0f, 1.5f);
    if (i == 60) s.runner->SpeedUp(3.0f, 3.0f);
    s.scene.Frame(kStep);
    for (const InjuredPerson* p : people) {
      const Vector3 local = s.runner->transform().InverseTransformPoint(p->bodyRig->Position());
      if (i > 25) lowest = std::min(lowest, local.y - bed);
      if (i > 50) shaking = std::max(shaking, std::abs(p->bodyRig->Velocity().y));
      widest = std::max(widest, std::abs(local.x));
      longest = std::max(longest, std::abs(local.z));
    }
  }
  EXPECT_EQ(s.runner->InjuredCount(), 7);
  for (const InjuredPerson* p : people) {
    EXPECT_TRUE(p->Carried());
    EXPECT_TRUE(p->joinPlayer);
    EXPECT_TRUE(p->puppet->HasBodies()) << "limp, not hanging in its flying pose";
    EXPECT_LT(s.runner->transform().InverseTransformPoint(p->bodyRig->Position()).y, DropHeight(*p) + 0.3f)
        << "it came down from where it hung";
  }
  EXPECT_GT(lowest, 0.0f) << "a hip below the bed's top";
  EXPECT_LT(widest, 0.35f) << "a hip outside the side walls";
  EXPECT_LT(longest, 0.75f) << "a hip beyond the end walls";
  EXPECT_LT(shaking, 0.5f) << "the pile sways as the runner turns, but it does not tremble or bounce";
}

// A throw that comes less than 0.05 s after a catch finds the caught casualty still hanging,
// not yet on the list: it drops onto the stretcher and joins the list right after.
TEST(CatchStack, AThrowDuringTheHangLeavesTheCasualtyOnTheStretcher) {
  StackScene s;
  InjuredPerson& early = s.Place("Casualty Lying 1", {0, 0, 3});
  InjuredPerson& late = s.Place("Casualty Lying 2", {0, 0, 3.0f + Spacing(s, 30)});
  ASSERT_TRUE(s.Caught({&early}));
  ASSERT_TRUE(s.Until(2.0f, [&] { return late.Carried(); }));
  ASSERT_FALSE(s.OnList(late));
  s.runner->ThrowToSky();
  EXPECT_FALSE(early.Carried());
  EXPECT_TRUE(late.Carried());
  s.For(0.06f);
  EXPECT_TRUE(s.OnList(late));
  EXPECT_EQ(s.runner->InjuredCount(), 1);
  s.For(1.0f);
  EXPECT_TRUE(late.Carried()) << "it lies on the stretcher";
  EXPECT_GT(s.runner->transform().InverseTransformPoint(late.bodyRig->Position()).y, s.BedTop());
}

// The throw's random additions come from the level's generator: one draw per muscle, in
// muscle order, casualties in the order they joined the runner; the same draw goes up and
// forward.
TEST(CatchStack, ThrowAdditionsFollowTheLevelSeed) {
  StackScene s;
  std::vector<InjuredPerson*> people;
  for (int i = 0; i < 3; ++i) people.push_back(&s.Place("Casualty Lying 1", {0, 0, 3.0f + 2.0f * static_cast<float>(i)}));
  ASSERT_TRUE(s.Caught(people));
  s.For(0.5f);
  for (InjuredPerson* p : people) p->minMaxForce = {-3.0f, 4.0f};
  std::vector<std::vector<Vector3>> before;
  for (const InjuredPerson* p : people) {
    before.emplace_back();
    for (const engine::Muscle& m : p->puppet->muscles) before.back().push_back(m.rigidbody->Velocity());
  }
  s.level->Rand = engine::SeededRandom(2024);
  engine::SeededRandom expected(2024);
  s.runner->ThrowToSky();
  for (size_t i = 0; i < people.size(); ++i) {
    const InjuredPerson& p = *people[i];
    for (size_t m = 0; m < p.puppet->muscles.size(); ++m) {
      const float r = Helper::Common::RandomSeed(-3.0f, 4.0f, &expected);
      const Vector3 change = p.puppet->muscles[m].rigidbody->Velocity() - before[i][m];
      EXPECT_NEAR(change.x, 0.0f, 1e-4f);
      EXPECT_NEAR(change.y, r + p.fireUpForce, 1e-4f) << i << " " << m;
      EXPECT_NEAR(change.z, r + p.fireForwardForce, 1e-4f) << i << " " << m;
    }
  }
  EXPECT_EQ(s.level->Rand.NextDouble(), expected.NextDouble()) << "no other draw";
}

// A casualty that falls off the stretcher comes down on the track, off the runner's list,
// gets up once waitGetUp has passed and its fall has ended, and can be caught again; left
// lying, it dies when the chaser has passed it by more than 4 units.
TEST(CatchStack, ACasualtyThatFallsOffGetsUpAndIsCaughtAgainOrDies) {
  for (bool caughtAgain : {true, false}) {
    SCOPED_TRACE(caughtAgain);
    StackScene s;
    InjuredPerson& p = s.Place("Casualty Sitting 1", {0, 0, 3});
    ASSERT_TRUE(s.Caught({&p}));
    s.For(0.6f);
    // Knocked off sideways.
    p.bodyRig->SetConstraints(engine::RigidbodyConstraints::None);
    for (const engine::Muscle& m : p.puppet->muscles) m.rigidbody->AddForce({6, 2, 0}, engine::ForceMode::VelocityChange);
    ASSERT_TRUE(s.Until(2.0f, [&] { return !p.Carried(); })) << "it never landed";
    EXPECT_FALSE(s.OnList(p));
    EXPECT_EQ(s.runner->InjuredCount(), 0);
    EXPECT_FALSE(p.joinPlayer);
    EXPECT_LT(p.bodyRig->Position().y, 0.6f) << "on the track";
    const double landed = s.scene.time().time;
    if (!caughtAgain) {
      s.runner->running = false;
      s.For(1.0f);
      s.chaser->transform().SetPosition({0, 0, p.bodyRig->Position().z + 3.95f});
      s.scene.Frame(kStep);
      EXPECT_TRUE(p.parentBody->gameObject().ActiveSelf()) << "not yet passed by 4";
      s.chaser->transform().SetPosition({0, 0, p.bodyRig->Position().z + 4.05f});
      s.scene.Frame(kStep);
      EXPECT_FALSE(p.parentBody->gameObject().ActiveSelf()) << "dead";
      EXPECT_EQ(s.chaser->DeathCount, 1);
      continue;
    }
    ASSERT_TRUE(s.Until(6.0f, [&] { return p.ctrl->IsEnabled(); })) << "it never got up";
    EXPECT_GE(s.scene.time().time - landed, p.waitGetUp - 1e-3) << "not before waitGetUp";
    EXPECT_FALSE(p.fallBehaviour->IsFalling()) << "its fall had ended";
    s.For(2.0f);
    ASSERT_TRUE(p.puppet->IsBalanced()) << "standing";
    // The runner comes round for it.
    const Vector3 at = p.transform().Position();
    s.runner->transform().SetPosition({at.x, 0, at.z - 5.0f});
    s.runner->moveDistance = at.x;
    ASSERT_TRUE(s.Caught({&p}, 3.0f)) << "not caught again";
    EXPECT_EQ(s.runner->InjuredCount(), 1);
  }
}

// A casualty caught from a walking floor leaves that floor's list, and only it: the rest of
// the crowd stays the floor's.
TEST(CatchStack, ACatchFromAWalkingFloorLeavesThatFloorsList) {
  StackScene s;
  engine::GameObject& floorObject = s.PlaceObject("Walking Floor 1", {0, 0, 12});
  ObstacleWalkingFloor& floor = *floorObject.GetComponent<ObstacleWalkingFloor>();
  floor.ObstaclePassNumber(4, 0.0f, ObstacleSettingNumber{});
  s.For(0.2f);
  ASSERT_EQ(floor.list.size(), 4u);
  engine::GameObject& member = *floor.list[1];
  InjuredPerson& person = *member.GetComponentInChildren<InjuredPerson>();
  ASSERT_EQ(member.transform().Parent(), &floorObject.transform());
  // The runner runs straight at it from a little way off.
  const Vector3 at = member.transform().Position();
  s.runner->transform().SetPosition({at.x, 0, at.z - 2.5f});
  s.runner->moveDistance = at.x;
  ASSERT_TRUE(s.Until(1.0f, [&] { return person.Carried(); })) << "not caught";
  ASSERT_EQ(floor.list.size(), 3u);
  for (const auto& ref : floor.list) EXPECT_NE(ref.Get(), &member);
}

// The stack's controller must sit on the runner's own object beside its catch trigger, or no
// catch would ever drop onto the stretcher: the content check says so at the component.
TEST(InjuredController, ContentCheckFindsAMisplacedControllerOrAMissingCatchTrigger) {
  struct Case {
    const char* what;
    std::function<void(engine::Json& runner)> edit;
    const char* path;
    const char* says;
  };
  const auto removeFrom = [](engine::Json& components, const char* type) {
    for (auto it = components.begin(); it != components.end(); ++it) {
      if ((*it)["type"] == type) {
        components.erase(it);
        return;
      }
    }
  };
  const Case cases[] = {
      {"on the stretcher",
       [&](engine::Json& runner) {
         removeFrom(runner["components"], "InjuredController");
         for (engine::Json& child : runner["children"]) {
           if (child["name"] == "Stretcher") child["components"] = engine::Json::array({{{"type", "InjuredController"}}});
         }
       },
       "Runner/Stretcher.InjuredController", "belongs on the runner's own object"},
      {"no catch trigger", [&](engine::Json& runner) { removeFrom(runner["components"], "BoxCollider"); },
       "Runner.InjuredController", "no trigger collider of its own"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    testing_support::ContentTexts texts = testing_support::ContentTexts::Default();
    engine::Json* runner = nullptr;
    for (engine::Json& object : texts.File("runner.json")["objects"]) {
      if (object["name"] == "Runner") runner = &object;
    }
    ASSERT_NE(runner, nullptr);
    k.edit(*runner);
    const testing_support::CheckedContent checked(texts);
    ASSERT_EQ(checked.problems.size(), 1u) << checked.ProblemText();
    const engine::ContentProblem& p = checked.problems[0];
    EXPECT_EQ(p.file, "content/runner.json");
    EXPECT_EQ(p.path, k.path);
    EXPECT_NE(p.message.find(k.says), std::string::npos) << p.message;
  }
}
