#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "game/common/Extensions.h"
#include "engine/scene/Scene.h"
#include "game/common/Common.h"
#include "game/common/GameServices.h"
#include "game/flow/LevelController.h"
#include "tests/support/Scripted.h"

using Helper::Common;
using engine::Scene;
using engine::SeededRandom;
using engine::Vector2;
using engine::Vector3;
using testing_support::Scripted;

TEST(RandomSeed, DrawsFromTheGivenTheLevelsOrAFixedGenerator) {
  // Without a level controller every call restarts the generator of 1319.
  const float first = Common::RandomSeed(0.0f, 10.0f);
  EXPECT_EQ(Common::RandomSeed(0.0f, 10.0f), first);
  SeededRandom reference(1319);
  EXPECT_EQ(first, 0.0f + static_cast<float>(reference.NextDouble() * 10.0));

  // With one, draws continue the level's sequence: the one a behaviour passes, and the one
  // of the scene whose hook runs.
  Scene scene;
  auto& level = scene.CreateObject("Level").AddComponent<LevelController>();
  level.Rand = SeededRandom(55);
  SeededRandom mirror(55);
  EXPECT_EQ(Common::RandomSeed(3, 9, GameServices::LevelRandom(scene)), mirror.Next(3, 9));
  float inHook = 0.0f;
  Scripted::OnUpdate(level.gameObject(), [&](Scripted&) { inHook = Common::RandomSeed(1.0f, 2.0f); });
  scene.Frame(1.0 / 60.0);
  EXPECT_EQ(inHook, 1.0f + static_cast<float>(mirror.NextDouble() * 1.0));

  // Empty ranges give min (both forms).
  EXPECT_EQ(Common::RandomSeed(4, 4), 4);
  EXPECT_EQ(Common::RandomSeed(2.5f, 2.5f), 2.5f);
  // A fixed seed gives the same number each call; a negative one takes an unseeded generator.
  EXPECT_EQ(Common::RandomSeed(0.0f, 1.0f, 7), Common::RandomSeed(0.0f, 1.0f, 7));
  std::set<float> unseeded;
  for (int i = 0; i < 5; ++i) unseeded.insert(Common::RandomSeed(0.0f, 1.0f, -1));
  EXPECT_GT(unseeded.size(), 1u);
}

TEST(RandomGrid, PointsAreCellCentresDrawnColumnThenRow) {
  SeededRandom rand(3);
  SeededRandom mirror(3);
  const auto points = Common::RandomGrid({5, 5}, {1, 1}, 3, &rand);
  ASSERT_EQ(points.size(), 3u);
  for (const Vector3& p : points) {
    // Two statements fix the column draw before the row draw; as arguments of one call their order
    // would be left to the compiler.
    const int c = mirror.Next(0, 5);
    const int r = mirror.Next(0, 5);
    EXPECT_EQ(p, Vector3(0.5f + c, 0.0f, 0.5f + r));
  }
  // The drawn index is added unscaled: with 2 × 2 cells over 4 × 6 the offsets stay whole.
  SeededRandom big(8);
  // 4 / 2 gives columns 0 and 1, 6 / 2 gives rows 0 to 2, and the first centre is at 1. Adding the
  // bare index gives x of 1 or 2 and z of 1 to 3; scaled by the cell size, x could be 3 and z
  // could be 5.
  for (const Vector3& p : Common::RandomGrid({4, 6}, {2, 2}, 20, &big)) {
    EXPECT_TRUE(p.x == 1.0f || p.x == 2.0f);
    EXPECT_GE(p.z, 1.0f);
    EXPECT_LE(p.z, 3.0f);
  }
  // An area smaller than a cell has no column to draw: every point is the first centre.
  SeededRandom tiny(1);
  for (const Vector3& p : Common::RandomGrid({0.5f, 0.5f}, {1, 1}, 4, &tiny)) {
    EXPECT_EQ(p, Vector3(0.5f, 0.0f, 0.5f));
  }
}

TEST(ShuffleArray, SeededShuffleIsRepeatableAndAPermutation) {
  std::vector<int> a{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  std::vector<int> b = a;
  Common::ShuffleArray(a, 42);
  Common::ShuffleArray(b, 42);
  EXPECT_EQ(a, b);
  std::vector<int> sorted = a;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  // The swap sequence, written out: j is drawn from [i, length) for i up to length − 2.
  std::vector<int> manual{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  SeededRandom rand(42);
  // The loop stops at i = 8, whose draw is from 8 or 9, because the last element has nothing left
  // to swap with. Since j may equal i, an element can stay where it is.
  for (int i = 0; i < 9; ++i) std::swap(manual[i], manual[rand.Next(i, 10)]);
  EXPECT_EQ(a, manual);
  std::vector<int> one{5};
  EXPECT_EQ(Common::ShuffleArray(one, 1), std::vector<int>{5});
}

// Each call returns the front element and puts it at the back, so seven calls on three elements
// make two full rounds and start a third.
TEST(QueueToLast, RotatesByOne) {
  std::deque<char> q{'a', 'b', 'c'};
  std::string order;
  for (int i = 0; i < 7; ++i) order += Common::QueueToLast(q);
  EXPECT_EQ(order, "abcabca");
}

TEST(SteeringArithmetic, MaxWideTouchMoveAndLayers) {
  struct Wide {
    float x, max, expected;
  };
  // The second value is a full width, so x is limited to half of it on either side: a width of 7
  // leaves 3 alone and turns −9 into −3.5. The limits themselves pass unchanged.
  for (const Wide c : {Wide{0.6f, 1, 0.5f}, Wide{-0.6f, 1, -0.5f}, Wide{0.5f, 1, 0.5f},
                       Wide{-0.5f, 1, -0.5f}, Wide{3, 7, 3}, Wide{-9, 7, -3.5f}}) {
    EXPECT_EQ(Common::MaxWide(c.x, c.max), c.expected) << c.x << " " << c.max;
  }
  const engine::Screen phone{1080, 1920};
  EXPECT_NEAR(Common::TouchMoveDistance(phone, 1080.0f, 7, 1.8f), 13.6f, 1e-5f);
  // Half the drag gives half the distance, 6.8 against 13.6. The screen without size below must
  // give 0 rather than the outcome of a division by zero.
  EXPECT_NEAR(Common::TouchMoveDistance(phone, 540.0f, 7, 1.8f), 6.8f, 1e-5f);
  EXPECT_EQ(Common::TouchMoveDistance(engine::Screen{0, 0}, 540.0f, 7, 1.8f), 0.0f);
  EXPECT_TRUE(Common::CompareLayer(9, 1u << 9));
  // Layer numbers wrap at 32, so 41 counts as 41 − 32 = 9 and matches the mask. A plain C++ shift
  // of a 32-bit value by 41 is undefined, so the wrap must be explicit.
  EXPECT_TRUE(Common::CompareLayer(41, 1u << 9));
  EXPECT_FALSE(Common::CompareLayer(8, 1u << 9));
}

TEST(SteeringArithmetic, TouchMoveReadsTheScreenOfTheSceneWhoseCodeRuns) {
  Scene scene;
  scene.screen() = {1080, 1920};
  float moved = 0.0f;
  // The call has to be made from update code, because this form takes no screen and uses the one
  // of the scene that is running.
  Scripted::OnUpdate(scene.CreateObject("input"), [&](Scripted&) {
    moved = Common::TouchMoveDistance(1080.0f, 7, 1.8f);
  });
  scene.Frame(0.02f);
  EXPECT_NEAR(moved, 13.6f, 1e-5f);
  // Outside any scene, the default portrait screen.
  EXPECT_NEAR(Common::TouchMoveDistance(static_cast<float>(engine::Screen{}.width), 7, 1.8f),
              13.6f, 1e-5f);
}

TEST(SetTimer, ClockTextWithoutLeadingZeros) {
  struct Case {
    float t;
    const char* text;
  };
  // Fractions of a second are dropped, not rounded, so 59.9 stays 0:59. Hours appear from 3600 on:
  // 3725 is 3600 + 2 × 60 + 5, hence 1:2:5.
  for (const Case c : {Case{0, "0:0"}, Case{59.9f, "0:59"}, Case{65, "1:5"}, Case{3600, "1:0:0"},
                       Case{3725, "1:2:5"}, Case{7199.5f, "1:59:59"}}) {
    EXPECT_EQ(Common::SetTimer(c.t), c.text) << c.t;
  }
}

TEST(GetChild, TriesEachLevelBeforeDescending) {
  Scene scene;
  auto& root = scene.CreateObject("root");
  auto& a = scene.CreateObject("a", &root.transform());
  auto& deep = scene.CreateObject("target", &scene.CreateObject("a1", &a.transform()).transform());
  auto& b = scene.CreateObject("b", &root.transform());
  auto& shallow = scene.CreateObject("target", &b.transform());
  // Depth first would find a/a1/target; each child's subtree is searched in turn from its
  // own direct children, so b's comes after a's whole subtree.
  EXPECT_EQ(Common::GetChild(root.transform(), "target"), &deep.transform());
  EXPECT_EQ(Common::GetChild(b.transform(), "target"), &shallow.transform());
  // A name with a slash is followed as a path, which reaches the target that the plain name does
  // not return from the root.
  EXPECT_EQ(Common::GetChild(root.transform(), "b/target"), &shallow.transform());
  EXPECT_EQ(Common::GetChild(root.transform(), "none"), nullptr);
}

TEST(Toolbox, PointsAndConversions) {
  EXPECT_EQ(Common::GetBetweenPoint({0, 0, 0}, {0, 0, 10}), Vector3(0, 0, 5));
  EXPECT_EQ(Common::GetBetweenPoint({1, 1, 1}, {1, 1, 1.000001f}), Vector3(1, 1, 1));
  EXPECT_EQ(Common::GetDistancePoint({0, 0, 0}, {0, 3, 0}, 2), Vector3(0, 2, 0));
  EXPECT_EQ(Common::V3ToV2({1, 2, 3}), Vector2(1, 2));
  // With y at 0 the z component takes its place; otherwise x and y are kept, as in the line above.
  EXPECT_EQ(Common::V3ToV2({1, 0, 3}), Vector2(1, 3));
  // The component with the larger magnitude is returned with its sign, so −3 wins over 2.
  EXPECT_EQ(Common::GetXY({-3, 2, 0}), -3.0f);
  EXPECT_EQ(Common::GetXY({1, 2, 0}), 2.0f);
  EXPECT_EQ(Common::Rounding(1.2f), 2.0f);
  // Rounding goes away from zero on both sides, not to the nearest whole number.
  EXPECT_EQ(Common::Rounding(-1.2f), -2.0f);
  EXPECT_EQ(Common::ScaleTo(3, 5, 5, 10), Vector3(4.0f));
  EXPECT_EQ(Common::RandomLine(1), std::vector<Vector3>{Vector3(0.0f)});
  const auto line = Common::RandomLine(4, 1.0f, 2.0f, 0.0f, 9);
  for (size_t i = 1; i < line.size(); ++i) {
    EXPECT_EQ(std::abs(line[i].x - line[i - 1].x), 1.0f);
    EXPECT_GE(line[i].z - line[i - 1].z, 1.0f);
  }
}

// What the helpers do when a caller breaks their preconditions: one error line each, and a
// result that is safe to use, in every build.
TEST(HelperFailures, EachLogsOneErrorAndGivesASafeResult) {
  using Helper::Extensions;
  struct Case {
    const char* what;
    bool (*run)();  // true when the result is the safe one
    const char* message;
  };
  // The safe result is a neutral value: 0, an empty string, false, or the origin for a mesh
  // position. The queue cases also check that the failed call has added nothing to the queue.
  const Case cases[] = {
      {"QueueToLast on an empty queue",
       [] {
         std::deque<int> q;
         return Common::QueueToLast(q) == 0 && q.empty();
       },
       "the queue is empty"},
      {"ToLast on an empty queue",
       [] {
         std::deque<std::string> q;
         return Extensions::ToLast(q).empty() && q.empty();
       },
       "the queue is empty"},
      {"Rand on an empty list", [] { return Extensions::Rand(std::vector<int>{}) == 0; },
       "no element at or after 0"},
      {"Rand past the last element",
       [] { return Extensions::Rand(std::vector<int>{4, 5}, 7) == 0; },
       "no element at or after 2 (it holds 2)"},
      {"AllInDict with a key missing from the first",
       [] {
         return !Common::AllInDict(std::map<int, int>{{1, 1}}, std::map<int, int>{{2, 1}});
       },
       "missing from the first"},
      {"a navigation mesh without a triangle",
       [] { return Common::RandomNavMeshPosition({{Vector3(1.0f)}, {0, 0}}) == Vector3(0.0f); },
       "no triangle"},
      {"a navigation mesh with a corner outside its vertices",
       [] {
         return Common::RandomNavMeshPosition({{Vector3(1.0f)}, {0, 0, 3}}) == Vector3(0.0f);
       },
       "corner index 3 is outside"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new capture for each case restarts the count, so one error line means one from this call.
    engine::LogCapture log;
    EXPECT_TRUE(c.run());
    // This must stop the test on failure, because the message of the next check reads the first
    // error line.
    ASSERT_EQ(log.ErrorLines().size(), 1u);
    EXPECT_TRUE(log.HasError(c.message)) << log.ErrorLines()[0];
  }
  // The preconditions met, nothing is reported.
  engine::LogCapture log;
  std::deque<int> q{1, 2};
  EXPECT_EQ(Extensions::ToLast(q), 1);
  EXPECT_EQ(Extensions::Rand(std::vector<int>{4, 5}, 1), 5);
  // Only the entries of the second map are looked up in the first, so the extra key 1 does no
  // harm.
  EXPECT_TRUE(Common::AllInDict(std::map<int, int>{{1, 1}, {2, 3}}, std::map<int, int>{{2, 3}}));
  EXPECT_TRUE(log.ErrorLines().empty());
}
