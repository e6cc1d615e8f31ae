/*
 * Checks how a level's obstacles are put on a laid runway, from the single placement rule up to
 * whole builds. The MarkerTrack tests run the filters on one piece with hand-placed markers, so
 * the lane, width and offset arithmetic can be seen alone. The TrackScene tests go through
 * LevelController: ObstacleGenerator gets a copy per item, places it by the filter its setting
 * calls for, and hands counted settings to INumberObstacle. Play builds take copies from the pool
 * and drop the old container at the end of the frame, while authoring builds make plain copies and
 * replace it at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SeededRandom.h"
#include "engine/scene/Scene.h"
#include "game/common/DictPool.h"
#include "game/flow/LevelController.h"
#include "game/generation/INumberObstacle.h"
#include "game/generation/NumberObstacleFilter.h"
#include "game/generation/ObstacleFilterFactory.h"
#include "game/generation/ObstacleGenerator.h"
#include "game/generation/RunwayGenerator.h"
#include "game/generation/SimpleObstacleFilter.h"
#include "tests/game/generation/TrackFixture.h"
#include "tests/support/VectorAsserts.h"

using engine::GameObject;
using engine::Transform;
using engine::Vector3;
using testing_support::ExpectVec;
using TrackFixture::TrackScene;

namespace {

// A counted obstacle that records what it was handed and how it stood at that moment.
class CountedFloor final : public engine::Behaviour, public INumberObstacle {
  ENGINE_COMPONENT(CountedFloor)
 public:
  int calls = 0;
  // The −1 starting values match nothing the tests hand over, so a call that never came cannot
  // pass for one that did.
  int32_t count = -1;
  float distance = -1;
  int32_t settingIndex = -1;  // the handed setting's index, read during the call
  bool activeAtCall = true;
  Vector3 positionAtCall{0.0f};
  void ObstaclePassNumber(int32_t c, float d, const ObstacleSettingNumber& s) override {
    ++calls;
    count = c;
    distance = d;
    settingIndex = s.index;
    // Read during the call, because by the time a test looks, the build has finished and the
    // object is active either way.
    activeAtCall = gameObject().ActiveSelf();
    positionAtCall = transform().Position();
  }
};

// A runway whose one laid piece has hand-placed markers, for the filters alone.
struct MarkerTrack {
  MarkerTrack() {
    runway = &scene.CreateObject("Runway").AddComponent<RunwayGenerator>();
    placer = &scene.CreateObject("Obstacles").AddComponent<ObstacleGenerator>();
    // No build runs in this fixture, so the width that the random lane draws from is copied across
    // by hand.
    placer->runWayWide = runway->runWayWide;
    // One empty piece makes 0 the only index that names a laid piece.
    runway->Points.emplace_back();
    target = &scene.CreateObject("Target");
  }
  // Markers keep the order of the calls, which matters because a lane is read from its first one.
  void Marker(std::vector<engine::Ref<GameObject>>& lane, Vector3 at) {
    GameObject& m = scene.CreateObject("marker");
    m.transform().SetPosition(at);
    lane.emplace_back(&m);
  }
  // The reference points into the Points vector, so it holds only while no piece is added.
  Points& piece() { return runway->Points[0]; }

  engine::Scene scene;
  RunwayGenerator* runway = nullptr;
  ObstacleGenerator* placer = nullptr;
  GameObject* target = nullptr;
};

// Fills only the simple setting and leaves filterType at its default. A test that wants a counted
// obstacle must set filterType and fill setting.number as well.
ObstacleItem Item(GameObject* obj, int index, ObstaclePosition lane, float wide = 0,
                  Vector3 offset = Vector3(0.0f)) {
  ObstacleItem item;
  item.obj = obj;
  item.setting.simple.index = index;
  item.setting.simple.postion = lane;
  item.setting.simple.wide = wide;
  item.setting.simple.offset = offset;
  return item;
}

const Transform* Container(const ObstacleGenerator& placer) {
  return placer.transform().Find(ObstacleGenerator::TileName);
}

}  // namespace

struct WidthCase {
  ObstaclePosition lane;
  float markerX;
  float wide;
  // The x after the width correction but before the offset.
  float expectedX;
};

// The correction is two checks in turn: an x above 0 loses half the width, then an x below 0 gains
// it. For x −2 and width 1 only the second applies, giving −1.5.
TEST(SimpleObstacleFilter, PullsAnObstacleOffTheCentreLineInByHalfItsWidth) {
  const WidthCase cases[] = {
      {ObstaclePosition::Left, -2, 1, -1.5f},
      {ObstaclePosition::Right, 2, 1, 1.5f},
      // The second step looks at the first one's result: in to −1, then out again to 1.
      {ObstaclePosition::Right, 1, 4, 1},
      // Left of the centre by less than half the width: it crosses to the other side.
      {ObstaclePosition::Left, -1, 4, 1},
      {ObstaclePosition::Center, 0, 3, 0},
      {ObstaclePosition::Left, 0, 5, 0},
      // Exactly half the width off the centre: in to 0, and 0 is not moved again.
      {ObstaclePosition::Right, 0.5f, 1, 0},
  };
  for (const WidthCase& c : cases) {
    SCOPED_TRACE("marker x " + std::to_string(c.markerX) + ", wide " + std::to_string(c.wide));
    MarkerTrack m;
    // All three lanes get the same point, so the case's x is used whichever lane it names.
    m.Marker(m.piece().left, {c.markerX, 1, 9});
    m.Marker(m.piece().right, {c.markerX, 1, 9});
    m.Marker(m.piece().center, {c.markerX, 1, 9});
    ObstacleSettingSimple s;
    s.postion = c.lane;
    s.wide = c.wide;
    // For the first case this gives x = −1.5 + 0.25 = −1.25, y = 1 + 2 = 3 and z = 9 − 3 = 6.
    s.offset = {0.25f, 2, -3};
    SimpleObstacleFilter filter(s);
    ASSERT_TRUE(filter.Evaluate(m.target->transform(), *m.runway, *m.placer));
    // The offset is added after the correction, on all three axes.
    ExpectVec(m.target->transform().Position(), {c.expectedX + 0.25f, 3, 6});
  }
}

TEST(SimpleObstacleFilter, UsesTheFirstMarkerOfItsLaneAndReadsOtherValuesAsCentre) {
  MarkerTrack m;
  m.Marker(m.piece().left, {-3, 0, 1});
  // A lookup that took the last marker of the lane instead of the first would return z 50.
  m.Marker(m.piece().left, {-3, 0, 50});
  m.Marker(m.piece().right, {3, 0, 2});
  m.Marker(m.piece().center, {0, 0, 3});
  const struct {
    ObstaclePosition lane;
    Vector3 expected;
  } cases[] = {
      {ObstaclePosition::Left, {-3, 0, 1}},
      {ObstaclePosition::Right, {3, 0, 2}},
      {ObstaclePosition::Center, {0, 0, 3}},
      {static_cast<ObstaclePosition>(7), {0, 0, 3}},
  };
  for (const auto& c : cases) {
    ExpectVec(m.placer->PointsToPoint(m.piece(), c.lane), c.expected);
  }
}

TEST(SimpleObstacleFilter, RandomLaneDependsOnlyOnTheLevelSeedPlusIndex) {
  MarkerTrack m;
  m.Marker(m.piece().center, {1, 2, 40});
  // A reference, so the seeds set below reach the placer without a rebuild.
  LevelItem& level = m.placer->currentLevel;
  level.map.seed = 100;
  const float w = m.placer->runWayWide;
  ASSERT_FLOAT_EQ(w, 7.0f);

  const Vector3 five = m.placer->PointsToPoint(m.piece(), ObstaclePosition::Random, 5);
  EXPECT_EQ(m.placer->PointsToPoint(m.piece(), ObstaclePosition::Random, 5), five);
  const Vector3 six = m.placer->PointsToPoint(m.piece(), ObstaclePosition::Random, 6);
  EXPECT_NE(six, five);
  // Drawn from a generator seeded with 105: the first two reals, uniform over the W × W
  // square around the centre marker, on x and z only.
  engine::SeededRandom rand(105);
  // The order of the draws counts: the first goes to x, the second to z. Each lies from 0 up to 1,
  // so with W = 7 the shift runs from −3.5 to 3.5, and around the marker x stays within −2.5 to
  // 4.5 and z within 36.5 to 43.5.
  const auto d1 = static_cast<float>(rand.NextDouble());
  const auto d2 = static_cast<float>(rand.NextDouble());
  // The comparison is exact, so the terms are grouped as written on purpose: regrouping them could
  // change the last bit of a float.
  EXPECT_EQ(five, Vector3(1 + (w * d1 - w / 2), 2, 40 + (w * d2 - w / 2)));
  // 99 + 6 is 105 again, the same sum as 100 + 5, so a different seed and index land on the same
  // point.
  level.map.seed = 99;
  EXPECT_EQ(m.placer->PointsToPoint(m.piece(), ObstaclePosition::Random, 6), five);
  // The sum wraps like 32-bit arithmetic instead of overflowing.
  level.map.seed = INT32_MAX;
  // INT32_MAX + 2 wraps to INT32_MIN + 1, the sum the next call reaches with index 0 and no wrap.
  const Vector3 wrapped = m.placer->PointsToPoint(m.piece(), ObstaclePosition::Random, 2);
  level.map.seed = INT32_MIN + 1;
  EXPECT_EQ(m.placer->PointsToPoint(m.piece(), ObstaclePosition::Random, 0), wrapped);
}

TEST(SimpleObstacleFilter, FlipTurnsItAroundExactlyOtherwiseTheRotationStays) {
  for (bool flip : {false, true}) {
    MarkerTrack m;
    m.Marker(m.piece().center, {0, 0, 0});
    // All three angles start non-zero, so the flipped case shows that the old rotation is
    // replaced: adding a half turn to y would give 200, not 180.
    m.target->transform().SetLocalEulerAngles({10, 20, 30});
    ObstacleSettingSimple s;
    s.postion = ObstaclePosition::Center;
    s.flip = flip;
    SimpleObstacleFilter(s).Evaluate(m.target->transform(), *m.runway, *m.placer);
    const Vector3 expected = flip ? Vector3(0, 180, 0) : Vector3(10, 20, 30);
    ExpectVec(m.target->transform().LocalEulerAngles(), expected, 1e-3f);
  }
}

TEST(SimpleObstacleFilter, AMissingPieceOrMarkerIsReportedAndLeavesTheTargetAlone) {
  MarkerTrack m;
  m.Marker(m.piece().center, {0, 0, 5});
  // No marker stands here, so a write to the position before the failure would show.
  m.target->transform().SetPosition({9, 9, 9});
  const struct {
    int index;
    ObstaclePosition lane;
    const char* message;
  } cases[] = {
      {1, ObstaclePosition::Center, "index 1 names no laid piece (the track has 1)"},
      {-1, ObstaclePosition::Center, "index -1 names no laid piece"},
      {0, ObstaclePosition::Left, "piece 0 has no active \"left\" marker"},
  };
  // Indexes 1 and −1 lie just past either end of the one-piece track. Index 0 gets as far as the
  // marker lookup and fails there, since only the centre lane has a marker.
  for (const auto& c : cases) {
    ObstacleSettingSimple s;
    s.index = c.index;
    s.postion = c.lane;
    // A fresh capture per case, so an earlier case's error cannot satisfy this one.
    engine::LogCapture log;
    EXPECT_FALSE(SimpleObstacleFilter(s).Evaluate(m.target->transform(), *m.runway, *m.placer));
    EXPECT_TRUE(log.HasError(c.message)) << c.message;
    EXPECT_TRUE(log.HasError("\"Target\""));
    ExpectVec(m.target->transform().Position(), {9, 9, 9});
  }
}

TEST(ObstacleFilterFactory, PicksTheRuleByFilterType) {
  ObstacleSetting setting;
  setting.simple.index = 1;
  setting.number.index = 2;
  setting.filterType = ObstacleSetting::FilterType::Simple;
  auto simple = ObstacleFilterFactory::CreateFilter(setting);
  auto* asSimple = dynamic_cast<SimpleObstacleFilter*>(simple.get());
  ASSERT_NE(asSimple, nullptr);
  // NumberObstacleFilter derives from SimpleObstacleFilter, so the cast above would accept a
  // counted filter too; this one rules it out.
  EXPECT_EQ(dynamic_cast<NumberObstacleFilter*>(simple.get()), nullptr);
  // Comparing addresses shows that the filter refers to the caller's setting and makes no copy, so
  // the setting must outlive the filter.
  EXPECT_EQ(&asSimple->setting, &setting.simple);

  setting.filterType = ObstacleSetting::FilterType::Number;
  auto number = ObstacleFilterFactory::CreateFilter(setting);
  auto* asNumber = dynamic_cast<NumberObstacleFilter*>(number.get());
  ASSERT_NE(asNumber, nullptr);
  // Both views name the same record.
  EXPECT_EQ(&asNumber->setting, &setting.number);
  // The base class view must be the number setting as well. If it were setting.simple, the shared
  // placement rule would read index 1 instead of 2.
  EXPECT_EQ(&static_cast<SimpleObstacleFilter*>(asNumber)->setting, &setting.number);

  // A type without a rule gives null rather than falling back to Simple, so a caller has to test
  // the result before using it.
  setting.filterType = static_cast<ObstacleSetting::FilterType>(5);
  EXPECT_EQ(ObstacleFilterFactory::CreateFilter(setting), nullptr);
}

TEST(ObstacleGenerator, PlacesItemsInOrderSkippingThoseWithoutTemplate) {
  TrackScene t({{"Straight", 0}});
  LevelItem level;
  // Five pieces laid with seed 3, so index 4 below names the last one.
  level.map = {5, 3};
  level.obstacleSetting = {
      Item(t.barrier, 1, ObstaclePosition::Left, 1),
      Item(nullptr, 2, ObstaclePosition::Right),
      Item(t.barrier, 4, ObstaclePosition::Right, 1, {0, 0.5f, 0}),
  };
  t.level->levelList = {level};
  t.level->BuildLevel();

  EXPECT_EQ(t.obstacles->currentLevel.map.seed, 3);
  // The level is kept whole: the item without a template is still in the list, though only two
  // objects are placed.
  EXPECT_EQ(t.obstacles->currentLevel.obstacleSetting.size(), 3u);
  EXPECT_EQ(t.obstacles->currentRunway, t.runway);
  EXPECT_FLOAT_EQ(t.obstacles->runWayWide, 7.0f);
  const Transform* container = Container(*t.obstacles);
  ASSERT_NE(container, nullptr);
  ASSERT_EQ(container->ChildCount(), 2);
  const float lane = 70.0f / 30.0f;  // lane markers at ±10 of 30, on a track 7 wide
  const GameObject& first = container->GetChild(0)->gameObject();
  const GameObject& second = container->GetChild(1)->gameObject();
  // From the pool: named exactly as the template, active once placed.
  EXPECT_EQ(first.Name(), "Barrier");
  EXPECT_TRUE(first.ActiveSelf());
  // Each piece is 7 long with its markers halfway, so piece 1 gives z = 7 + 3.5 = 10.5. Here x is
  // −2.333 + 0.5 = −1.833, pulled in by half the width of 1.
  ExpectVec(first.transform().Position(), {-lane + 0.5f, 0, 7 * 1 + 3.5f});
  ExpectVec(second.transform().Position(), {lane - 0.5f, 0.5f, 7 * 4 + 3.5f});
  // A pooled copy takes the template's placement as local values under the container.
  ExpectVec(first.transform().LocalScale(), {1, 2, 1});
}

TEST(ObstacleGenerator, CountedSettingHandsOverItsCountOncePlacedAndBeforeActivation) {
  TrackScene t({{"Straight", 0}});
  t.barrier->AddComponent<CountedFloor>();
  GameObject& plain = t.scene.CreateTemplate("Plain");
  LevelItem level;
  level.map = {3, 3};
  ObstacleItem counted = Item(t.barrier, 2, ObstaclePosition::Center);
  counted.setting.filterType = ObstacleSetting::FilterType::Number;
  counted.setting.number.index = 2;
  counted.setting.number.postion = ObstaclePosition::Center;
  counted.setting.number.count = 6;
  counted.setting.number.distance = 2.5f;
  // Reading this index by mistake would put the obstacle on piece 0, at z 3.5 instead of 17.5.
  counted.setting.simple.index = 0;  // not the one in use
  // The same setting on a template with no CountedFloor, so the component is the only difference
  // between the two items.
  ObstacleItem uncounted = counted;
  uncounted.obj = &plain;
  ObstacleItem simple = Item(t.barrier, 1, ObstaclePosition::Center);  // Simple: not handed a count
  level.obstacleSetting = {counted, uncounted, simple};
  t.level->levelList = {level};
  t.level->BuildLevel();

  const Transform* container = Container(*t.obstacles);
  ASSERT_EQ(container->ChildCount(), 3);
  auto* floor = container->GetChild(0)->gameObject().GetComponent<CountedFloor>();
  ASSERT_NE(floor, nullptr);
  EXPECT_EQ(floor->calls, 1);
  EXPECT_EQ(floor->count, 6);
  EXPECT_FLOAT_EQ(floor->distance, 2.5f);
  EXPECT_EQ(floor->settingIndex, 2);  // the number setting, not the simple one
  // Together with the position check below, this fixes the order for a pooled copy: place it, hand
  // over the count, then activate it.
  EXPECT_FALSE(floor->activeAtCall);
  ExpectVec(floor->positionAtCall, {0, 0, 7 * 2 + 3.5f});
  EXPECT_TRUE(container->GetChild(0)->gameObject().ActiveSelf());
  // The template without a counted component is only positioned.
  ExpectVec(container->GetChild(1)->Position(), {0, 0, 7 * 2 + 3.5f});
  EXPECT_EQ(container->GetChild(2)->gameObject().GetComponent<CountedFloor>()->calls, 0);
}

TEST(ObstacleGenerator, AnAuthoringCopyIsActiveWhenItIsHandedItsCount) {
  // The walking floors look for their members among active objects only.
  TrackScene t({{"Straight", 0}});
  t.barrier->AddComponent<CountedFloor>();
  LevelItem level;
  level.map = {3, 3};
  ObstacleItem counted = Item(t.barrier, 1, ObstaclePosition::Center);
  counted.setting.filterType = ObstacleSetting::FilterType::Number;
  counted.setting.number.index = 1;
  counted.setting.number.postion = ObstaclePosition::Center;
  counted.setting.number.count = 4;
  level.obstacleSetting = {counted};
  t.level->levelList = {level};
  t.level->BuildLevelEditor();

  const Transform* container = Container(*t.obstacles);
  ASSERT_EQ(container->ChildCount(), 1);
  const auto* floor = container->GetChild(0)->gameObject().GetComponent<CountedFloor>();
  ASSERT_NE(floor, nullptr);
  // activeAtCall starts as true, so without this count the check on it would pass even if no call
  // came.
  EXPECT_EQ(floor->calls, 1);
  EXPECT_EQ(floor->count, 4);
  EXPECT_TRUE(floor->activeAtCall);
  ExpectVec(floor->positionAtCall, {0, 0, 7 * 1 + 3.5f});
}

TEST(ObstacleGenerator, PlayRebuildReturnsTheObstaclesToThePoolAndTakesThemAgain) {
  TrackScene t({{"Straight", 0}});
  LevelItem level;
  level.map = {4, 3};
  level.obstacleSetting = {Item(t.barrier, 0, ObstaclePosition::Left), Item(t.barrier, 3, ObstaclePosition::Right)};
  t.level->levelList = {level};
  t.level->BuildLevel();
  // Held as a Ref, so the test can watch it turn false once the container is destroyed.
  const engine::Ref<Transform> first = t.obstacles->transform().Find(ObstacleGenerator::TileName);
  std::vector<const GameObject*> placed;
  for (const Transform* c : first->Children()) placed.push_back(&c->gameObject());

  // Generate is called directly on the runway already laid, so just the obstacles are rebuilt.
  t.obstacles->Generate(t.level->levelList[0], *t.runway);
  const Transform* second = Container(*t.obstacles);
  // The old container is still alive at this point, yet the lookup by name must already find the
  // new one.
  ASSERT_NE(second, first.Get());
  ASSERT_EQ(second->ChildCount(), 2);
  // The same objects, taken back from the pool in the order they were given back.
  EXPECT_EQ(&second->GetChild(0)->gameObject(), placed[0]);
  EXPECT_EQ(&second->GetChild(1)->gameObject(), placed[1]);
  // The old container goes at the end of the frame; one is left.
  EXPECT_TRUE(first);
  // Running a frame carries out the pending destruction.
  t.scene.Frame(0.02f);
  EXPECT_FALSE(first);
  int containers = 0;
  for (const Transform* c : t.obstacles->transform().Children()) {
    // The comparison adds 1 for a match and 0 otherwise.
    containers += c->gameObject().Name() == ObstacleGenerator::TileName;
  }
  EXPECT_EQ(containers, 1);
}

TEST(ObstacleGenerator, TwoPlayBuildsInOneFrameLeaveOneContainer) {
  TrackScene t({{"Straight", 0}});
  LevelItem level = TrackFixture::MakeLevel(*t.barrier, 4, 6, 3);
  t.level->levelList = {level};
  t.level->BuildLevel();
  t.level->BuildLevel();
  // The first build makes six objects, and each later one must give them back before taking six.
  // If it took first, it would make six more and leave six spare in the pool.
  t.level->BuildLevel();
  t.scene.Frame(0.02f);
  ASSERT_EQ(t.obstacles->transform().ChildCount(), 1);
  EXPECT_EQ(Container(*t.obstacles)->ChildCount(), 6);
  // Every object made along the way is either placed or waiting in the pool.
  EXPECT_EQ(t.pool->recycle["Barrier"].size(), 0u);
}

TEST(ObstacleGenerator, AuthoringModeMakesPlainCopiesAndReplacesTheContainerAtOnce) {
  TrackScene t({{"Straight", 0}});
  t.barrier->transform().SetLocalEulerAngles({0, 30, 0});
  LevelItem level;
  level.map = {2, 3};
  level.obstacleSetting = {Item(t.barrier, 1, ObstaclePosition::Center)};
  t.level->levelList = {level};
  t.level->BuildLevelEditor();
  const Transform* first = Container(*t.obstacles);
  ASSERT_EQ(first->ChildCount(), 1);
  const GameObject& copy = first->GetChild(0)->gameObject();
  // The suffix tells a plain copy from a pooled one, which keeps the template's exact name.
  EXPECT_EQ(copy.Name(), "Barrier (Clone)");
  EXPECT_TRUE(copy.ActiveSelf());
  EXPECT_NEAR(copy.transform().EulerAngles().y, 30.0f, 1e-3f);
  ExpectVec(copy.transform().LossyScale(), {1, 2, 1});

  t.level->BuildLevelEditor();
  // No frame has run since the rebuild, so the old container was destroyed during the call, unlike
  // in a play build.
  EXPECT_FALSE(first->IsAlive());
  EXPECT_EQ(t.obstacles->transform().ChildCount(), 1);
  EXPECT_TRUE(t.pool->recycle["Barrier"].empty());
}

TEST(ObstacleGenerator, AnItemThatCannotBePlacedIsTakenAwayAndTheRestPlaced) {
  TrackScene t({{"Straight", 0}});
  LevelItem level;
  level.levelname = "Broken";
  // Two pieces, 0 and 1, so the first item's index 5 lies past the end of the track.
  level.map = {2, 3};
  ObstacleItem unknown = Item(t.barrier, 0, ObstaclePosition::Center);
  // The index and lane are valid here, which leaves the filter type as the only reason to fail.
  unknown.setting.filterType = static_cast<ObstacleSetting::FilterType>(9);
  level.obstacleSetting = {Item(t.barrier, 5, ObstaclePosition::Center), unknown,
                           Item(t.barrier, 1, ObstaclePosition::Center)};
  t.level->levelList = {level};
  engine::LogCapture log;
  t.level->BuildLevel();
  // Exactly one error per failing item: neither sets off further errors, and the third item adds
  // none.
  EXPECT_EQ(log.ErrorLines().size(), 2u);
  EXPECT_TRUE(log.HasError("index 5 names no laid piece"));
  EXPECT_TRUE(log.HasError("Level \"Broken\": obstacleSetting[1] has filterType 9"));
  const Transform* container = Container(*t.obstacles);
  ASSERT_EQ(container->ChildCount(), 1);
  ExpectVec(container->GetChild(0)->Position(), {0, 0, 7 + 3.5f});
  // The unplaced one went back to the pool and served the next item.
  EXPECT_TRUE(t.pool->recycle["Barrier"].empty());
  EXPECT_EQ(t.pool->transform().ChildCount(), 0);
}
