#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/generation/RunwayGenerator.h"
#include "tests/game/generation/TrackFixture.h"
#include "tests/support/VectorAsserts.h"

using engine::GameObject;
using engine::Transform;
using engine::Vector3;
using testing_support::ExpectVec;
using TrackFixture::TrackScene;

namespace {

// Names of the laid pieces in laying order, without the copy suffix.
std::vector<std::string> PieceNames(const RunwayGenerator& runway) {
  std::vector<std::string> names;
  const Transform* container = runway.transform().Find(RunwayGenerator::kContainerName);
  for (const Transform* piece : container->Children()) {
    const std::string& name = piece->gameObject().Name();
    names.push_back(name.substr(0, name.find(" (Clone)")));
  }
  return names;
}

std::vector<std::string> Split(const std::string& names) {
  std::vector<std::string> out;
  for (char c : names) {
    if (c == 'S') out.emplace_back("Straight");
    if (c == 'R') out.emplace_back("Right");
    if (c == 'L') out.emplace_back("Left");
  }
  return out;
}

}  // namespace

struct ScaleCase {
  const char* floorName;
  float width;
  Vector3 floorPosition;  // authored
  Vector3 floorEuler;     // authored
  Vector3 expectedScale;
  Vector3 expectedPosition;
};

class RunwayScaleTo : public testing::TestWithParam<ScaleCase> {};

TEST_P(RunwayScaleTo, FloorFollowsTheWidthAndChildrenOneToFiveMoveWithIt) {
  const ScaleCase& c = GetParam();
  engine::Scene scene;
  auto& generator = scene.CreateObject("Runway").AddComponent<RunwayGenerator>();
  generator.runWayWide = c.width;
  GameObject& piece = scene.CreateObject("Piece");
  GameObject& floor = scene.CreateObject(c.floorName, &piece.transform());
  floor.transform().SetLocalPosition(c.floorPosition);
  floor.transform().SetLocalEulerAngles(c.floorEuler);
  floor.transform().SetLocalScale({12, 10, 4});
  std::vector<Transform*> children;
  for (int i = 1; i <= 6; ++i) {
    auto& child = scene.CreateObject("child" + std::to_string(i), &piece.transform());
    child.transform().SetLocalPosition({30, -6, 15});
    scene.CreateObject("grandchild", &child.transform()).transform().SetLocalPosition({3, 0, 0});
    children.push_back(&child.transform());
  }

  generator.ScaleTo(piece.transform());

  ExpectVec(floor.transform().LocalScale(), c.expectedScale);
  ExpectVec(floor.transform().LocalPosition(), c.expectedPosition);
  const float k = c.width / 30.0f;
  for (int i = 0; i < 5; ++i) ExpectVec(children[i]->LocalPosition(), Vector3(30, -6, 15) * k);
  ExpectVec(children[5]->LocalPosition(), {30, -6, 15});  // child 6 is past the five
  // Descendants move with their child, keeping their own local offsets.
  ExpectVec(children[0]->GetChild(0)->LocalPosition(), {3, 0, 0});
}

// The x and z scales become W whatever they were; a "Cube" floor is W/3 high, any other
// keeps its authored height (10) times W/30.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunwayScaleTo,
    testing::Values(
        // Off the origin and unrotated: dropped to half its height below, centred on W/2.
        ScaleCase{"Cube", 7, {2, 5, 15}, {0, 0, 0}, {7, 7.0f / 3, 7}, {2, -7.0f / 6, 3.5f}},
        ScaleCase{"Floor", 7, {2, 5, 15}, {0, 0, 0}, {7, 7.0f / 3, 7}, {2, -7.0f / 6, 3.5f}},
        ScaleCase{"Floor", 15, {2, 5, 15}, {0, 0, 0}, {15, 5, 15}, {2, -2.5f, 7.5f}},
        ScaleCase{"Cube", 30, {0, -5, 15}, {0, 0, 0}, {30, 10, 30}, {0, -5, 15}},
        ScaleCase{"Floor", 30, {0, -5, 15}, {0, 0, 0}, {30, 10, 30}, {0, -5, 15}},
        // At the origin: left where it is.
        ScaleCase{"Cube", 7, {0, 0, 0}, {0, 0, 0}, {7, 7.0f / 3, 7}, {0, 0, 0}},
        // Turned over (z of 180 or more): sunk by twice its height, x and z kept.
        ScaleCase{"Cube", 15, {2, 5, 9}, {0, 0, 180}, {15, 5, 15}, {2, -10, 9}},
        ScaleCase{"Floor", 15, {2, 5, 9}, {0, 0, 270}, {15, 5, 15}, {2, -10, 9}},
        // Rotated less than that: left where it is.
        ScaleCase{"Floor", 15, {2, 5, 9}, {0, 90, 0}, {15, 5, 15}, {2, 5, 9}}));

struct ScaleWidthCase {
  const char* floorName;
  float width;
  float expectedHeight;
};

TEST(RunwayGenerator, FloorHeightDependsOnTheFloorsName) {
  const ScaleWidthCase cases[] = {
      {"Cube", 7, 7.0f / 3}, {"Cube", 15, 5}, {"Cube", 30, 10},
      {"Floor", 7, 4 * 7.0f / 30}, {"Floor", 15, 2}, {"Floor", 30, 4},
      {"cube", 15, 2},  // the name must match exactly
  };
  for (const ScaleWidthCase& c : cases) {
    SCOPED_TRACE(std::string(c.floorName) + " at width " + std::to_string(c.width));
    engine::Scene scene;
    auto& generator = scene.CreateObject("Runway").AddComponent<RunwayGenerator>();
    generator.runWayWide = c.width;
    GameObject& piece = scene.CreateObject("Piece");
    GameObject& floor = scene.CreateObject(c.floorName, &piece.transform());
    floor.transform().SetLocalScale({1, 4, 1});
    generator.ScaleTo(piece.transform());
    EXPECT_NEAR(floor.transform().LocalScale().y, c.expectedHeight, 1e-5f);
  }
}

TEST(RunwayGenerator, ScalingAPieceWithFewerChildrenScalesThoseItHas) {
  engine::Scene scene;
  auto& generator = scene.CreateObject("Runway").AddComponent<RunwayGenerator>();
  generator.runWayWide = 15;
  GameObject& bare = scene.CreateObject("Bare");
  generator.ScaleTo(bare.transform());  // no floor: nothing to do
  GameObject& piece = scene.CreateObject("Piece");
  scene.CreateObject("Cube", &piece.transform());
  auto& wall = scene.CreateObject("Wall", &piece.transform());
  wall.transform().SetLocalPosition({30, 0, 0});
  generator.ScaleTo(piece.transform());
  ExpectVec(wall.transform().LocalPosition(), {15, 0, 0});
}

TEST(RunwayGenerator, SetToPositionJoinsStartToThePreviousEnd) {
  TrackScene t;
  engine::Scene& scene = t.scene;
  GameObject& before = scene.CreateObject("Before");
  before.transform().SetPosition({5, 1, 2});
  before.transform().SetLocalEulerAngles({0, 90, 0});
  scene.CreateObject("end", &before.transform()).transform().SetLocalPosition({0, 0, 4});
  GameObject& me = scene.CreateObject("Me");
  me.transform().SetPosition({100, 100, 100});
  scene.CreateObject("start", &me.transform()).transform().SetLocalPosition({1, 0, -1});

  ExpectVec(t.runway->SetToPosition(nullptr, me.transform()), {0, 0, 0});
  // "end" is at world (9, 1, 2) (the previous piece is turned 90°); minus start's local.
  ExpectVec(t.runway->SetToPosition(&before.transform(), me.transform()), {8, 1, 3});
}

TEST(RunwayGenerator, StraightPiecesChainEndToStartAndKeepTheirOwnRotation) {
  TrackScene t({{"Straight", 0}});
  Runway request{4, 12};
  t.runway->Generate(request);

  EXPECT_EQ(t.runway->currentRunway.length, 4);
  EXPECT_EQ(t.runway->currentRunway.seed, 12);
  ASSERT_EQ(t.runway->Points.size(), 4u);
  const Transform* container = t.runway->transform().Find(RunwayGenerator::kContainerName);
  ASSERT_EQ(container, nullptr);  // play mode without a container: at the scene root
  // Width 7: "end" sits at 30 × 7/30 = 7 along z, so pieces follow every 7 units.
  for (int i = 0; i < 4; ++i) {
    const Transform& marker = t.runway->Points[i].center[0]->transform();
    const Transform& piece = *marker.Parent();
    EXPECT_EQ(piece.Parent(), nullptr);
    ExpectVec(piece.Position(), {0, 0, 7.0f * i});
    EXPECT_NEAR(glm::length(glm::vec3(piece.EulerAngles())), 0.0f, 1e-4f);
    ExpectVec(t.runway->Points[i].left[0]->transform().Position(), {-7.0f / 3, 0, 7.0f * i + 3.5f});
    ExpectVec(t.runway->Points[i].right[0]->transform().Position(), {7.0f / 3, 0, 7.0f * i + 3.5f});
  }
  // The start section stands one width before the origin, the end after the last piece.
  ExpectVec(t.start->transform().Position(), {0, 0, -7});
  ExpectVec(t.end->transform().Position(), {0, 0, 28});
}

TEST(RunwayGenerator, PiecesTurnByTheHeadingsBeforeThem) {
  // Seed 419 draws 1 2 1 2 1 2 1 1 from three templates: Right, Left, Right, ...
  TrackScene t;
  t.runway->Generate(Runway{3, 419}, true);
  ASSERT_EQ(PieceNames(*t.runway), Split("RLR"));
  const Transform* container = t.runway->transform().Find(RunwayGenerator::kContainerName);
  const Transform& first = *container->GetChild(0);
  const Transform& second = *container->GetChild(1);
  const Transform& third = *container->GetChild(2);
  EXPECT_NEAR(first.EulerAngles().y, 0.0f, 1e-3f);
  EXPECT_NEAR(second.EulerAngles().y, 90.0f, 1e-3f);  // after one right turn
  EXPECT_NEAR(third.EulerAngles().y, 0.0f, 1e-3f);    // right then left: straight again
  // The right turn's "end" at (15, 0, 15) × 7/30 is where the left turn starts.
  ExpectVec(second.Position(), {3.5f, 0, 3.5f});
  // The left turn heads +x: its "end" (−3.5, 0, 3.5) turned 90° lies 3.5 right and 3.5 ahead.
  ExpectVec(third.Position(), {7, 0, 7});
  // The end section continues with the total heading, after the last piece's end.
  EXPECT_NEAR(t.end->transform().EulerAngles().y, 90.0f, 1e-3f);
  ExpectVec(t.end->transform().Position(), {10.5f, 0, 10.5f});
}

struct GuardCase {
  const char* what;
  std::vector<TrackFixture::PieceShape> pieces;
  int seed;
  const char* expected;  // S straight, R right, L left, in laying order
};

TEST(RunwayGenerator, ThreeQuarterTurnsTheSameWayAreFollowedByThreeFillers) {
  const GuardCase cases[] = {
      // Draws 1 1 1 1 0 1 1 0: three rights reach 270, three straights fill without draws,
      // then the draws continue with the fourth value.
      {"three rights", {{"Straight", 0}, {"Right", 90}}, 109, "RRR SSS RSRR SSS S"},
      // Draws 1 2 1 2 1 2 1 1: the other direction never lowers a sum; the right sum reaches
      // 270 at the third right, the left sum at the third left.
      {"alternating", {{"Straight", 0}, {"Right", 90}, {"Left", -90}}, 419, "RLRLR SSS L SSS RR"},
      // Entry 0 is itself a right turn: every third filler reaches 270 again and restarts
      // the count, so no draw (0 0 0 1 1 1 ...) is ever made again.
      {"filler turns", {{"Right", 90}, {"Straight", 0}}, 39, "RRR RRR RRR RRR"},
  };
  for (const GuardCase& c : cases) {
    SCOPED_TRACE(c.what);
    TrackScene t(c.pieces);
    const std::vector<std::string> expected = Split(c.expected);
    t.runway->Generate(Runway{static_cast<int32_t>(expected.size()), c.seed}, true);
    EXPECT_EQ(PieceNames(*t.runway), expected);
  }
}

TEST(RunwayGenerator, LengthZeroLaysNothingAndTheLanesJoinTheSections) {
  TrackScene t;
  t.runway->buildPath = true;
  t.end->transform().SetPosition({4, 4, 4});
  t.end->transform().SetLocalEulerAngles({0, 45, 0});
  t.runway->Generate(Runway{0, 5}, true);
  EXPECT_TRUE(t.runway->Points.empty());
  ExpectVec(t.end->transform().Position(), {0, 0, 0});
  EXPECT_NEAR(engine::math::Angle(t.end->transform().Rotation(), engine::math::Identity()), 0.0f, 1e-3f);
  ASSERT_TRUE(t.runway->PathCenterCreator());
  const auto anchors = t.runway->PathCenterCreator()->Path()->Anchors();
  ASSERT_EQ(anchors.size(), 2u);
  ExpectVec(anchors[0], t.start->transform().Find("center")->Position());
  ExpectVec(anchors[1], t.end->transform().Find("center")->Position());
}

TEST(RunwayGenerator, LaneMarkersAreTheActiveOnesInHierarchyOrder) {
  TrackScene t({{"Straight", 0}});
  engine::Scene& scene = t.scene;
  GameObject& piece = *t.runway->allRunwayItems[0].obj;
  // Below the six fixed children: a nested "left" with its own "left" child, an inactive
  // one, and one under an inactive parent.
  GameObject& group = scene.CreateTemplate("Group", &piece.transform());
  GameObject& outer = scene.CreateTemplate("left", &group.transform());
  outer.transform().SetLocalPosition({0, 0, 1});
  scene.CreateTemplate("left", &outer.transform()).transform().SetLocalPosition({0, 0, 1});
  scene.CreateTemplate("left", &group.transform()).SetActive(false);
  GameObject& hidden = scene.CreateTemplate("Hidden", &group.transform());
  hidden.SetActive(false);
  scene.CreateTemplate("left", &hidden.transform());
  scene.CreateTemplate("Left", &group.transform());  // names match exactly

  t.runway->Generate(Runway{1, 3}, true);
  ASSERT_EQ(t.runway->Points.size(), 1u);
  const Points& p = t.runway->Points[0];
  ASSERT_EQ(p.left.size(), 3u);
  // The direct child 3 first, then the group's in depth-first order.
  EXPECT_EQ(p.left[0]->transform().GetSiblingIndex(), 3);
  EXPECT_EQ(p.left[1]->transform().Parent()->gameObject().Name(), "Group");
  EXPECT_EQ(p.left[2]->transform().Parent(), &p.left[1]->transform());
  EXPECT_EQ(p.center.size(), 1u);
  EXPECT_EQ(p.right.size(), 1u);
}

TEST(RunwayGenerator, PlayModeAddsToTheContainerAndAuthoringModeRebuildsIt) {
  TrackScene t({{"Straight", 0}});
  GameObject& container = t.scene.CreateObject(RunwayGenerator::kContainerName, &t.runway->transform());
  t.scene.CreateObject("Saved piece", &container.transform());

  t.runway->Generate(Runway{2, 1});
  EXPECT_EQ(container.transform().ChildCount(), 3);  // the saved one and two new pieces

  t.runway->Generate(Runway{2, 1}, true);
  EXPECT_FALSE(container.IsAlive());  // destroyed at once
  const Transform* rebuilt = t.runway->transform().Find(RunwayGenerator::kContainerName);
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_EQ(rebuilt->ChildCount(), 2);
  EXPECT_EQ(t.runway->transform().ChildCount(), 1);
}

TEST(RunwayGenerator, PiecesKeepTheTemplatesPlacementAsWorldValues) {
  TrackScene t({{"Straight", 0}});
  GameObject& container = t.scene.CreateObject(RunwayGenerator::kContainerName, &t.runway->transform());
  // A container that is itself moved and scaled: the copies still take the template's
  // world scale, not its local scale under the container.
  t.runway->transform().SetPosition({50, 0, 0});
  container.transform().SetLocalScale({2, 2, 2});
  t.runway->allRunwayItems[0].obj->transform().SetLocalScale({1, 3, 1});
  t.runway->Generate(Runway{1, 1});
  const Transform& piece = *container.transform().GetChild(0);
  ExpectVec(piece.LossyScale(), {1, 3, 1});
  ExpectVec(piece.Position(), {0, 0, 0});
}

TEST(RunwayGenerator, LanePathsRunThroughEveryMarkerFromStartToEnd) {
  TrackScene t;
  t.runway->buildPath = true;
  t.runway->Generate(Runway{6, 419}, true);
  const Transform* container = t.runway->transform().Find(RunwayGenerator::kContainerName);
  struct Lane {
    const char* object;
    const char* marker;
    engine::PathCreator* creator;
  } lanes[] = {
      {"leftObj", "left", t.runway->PathLeftCreator()},
      {"centerObj", "center", t.runway->PathCenterCreator()},
      {"rightObj", "right", t.runway->PathRightCreator()},
  };
  for (const Lane& lane : lanes) {
    SCOPED_TRACE(lane.object);
    const Transform* holder = container->Find(lane.object);
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(lane.creator, nullptr);
    EXPECT_EQ(&lane.creator->gameObject(), &holder->gameObject());
    const engine::BezierPath* path = lane.creator->Path();
    ASSERT_NE(path, nullptr);
    EXPECT_FLOAT_EQ(path->globalNormalsAngle, 90.0f);
    ASSERT_EQ(path->Anchors().size(), 8u);  // start section, six pieces, end section
    ExpectVec(path->Anchors()[0], t.start->transform().Find(lane.marker)->Position());
    for (size_t i = 0; i < 6; ++i) {
      ExpectVec(path->Anchors()[i + 1], container->GetChild(static_cast<int>(i))->Find(lane.marker)->Position());
    }
    ExpectVec(path->Anchors()[7], t.end->transform().Find(lane.marker)->Position());
  }
  // At a normals angle of 90° a flat lane's normal points to the left of travel.
  const engine::VertexPath* centre = t.runway->PathCenterCreator()->GetVertexPath();
  for (float d : {0.5f, centre->Length() / 2, centre->Length() - 0.5f}) {
    const Vector3 travel = centre->GetDirectionAtDistance(d);
    ExpectVec(centre->GetNormalAtDistance(d), glm::cross(travel, engine::math::kUp), 1e-3f);
  }
}

TEST(RunwayGenerator, ALaneWithFewerThanTwoMarkersGetsNoPathAndTheBuildGoesOn) {
  TrackScene t({{"Straight", 0}});
  // Only the end section carries a right marker; the pieces and the start carry none.
  for (GameObject* holder : {t.runway->allRunwayItems[0].obj.Get(), t.start}) {
    holder->transform().Find("right")->gameObject().SetName("Post");
  }
  t.runway->buildPath = true;
  engine::LogCapture log;
  t.runway->Generate(Runway{3, 8}, true);
  ASSERT_EQ(log.ErrorLines().size(), 1u);
  EXPECT_NE(log.ErrorLines()[0].find("right lane"), std::string::npos) << log.ErrorLines()[0];
  EXPECT_EQ(t.runway->PathRightCreator(), nullptr);
  const Transform* container = t.runway->transform().Find(RunwayGenerator::kContainerName);
  EXPECT_EQ(container->Find("rightObj"), nullptr);
  ASSERT_NE(t.runway->PathLeftCreator(), nullptr);
  ASSERT_NE(t.runway->PathCenterCreator(), nullptr);
  EXPECT_EQ(t.runway->PathCenterCreator()->Path()->Anchors().size(), 5u);
  EXPECT_EQ(t.runway->Points.size(), 3u);
}

TEST(RunwayGenerator, SameSeedLaysTheSameTrack) {
  auto lay = [](int seed) {
    TrackScene t;
    t.runway->Generate(Runway{30, seed}, true);
    std::vector<Vector3> placement;
    for (const Points& p : t.runway->Points) {
      placement.push_back(p.left[0]->transform().Position());
      placement.push_back(p.right[0]->transform().Position());
    }
    placement.push_back(t.end->transform().EulerAngles());
    return placement;
  };
  EXPECT_EQ(lay(77), lay(77));
  EXPECT_NE(lay(77), lay(78));
}

TEST(RunwayGenerator, EmptyTemplateListLaysNothingWithOneError) {
  TrackScene t;
  t.runway->allRunwayItems.clear();
  engine::LogCapture log;
  t.runway->Generate(Runway{4, 1}, true);
  EXPECT_TRUE(t.runway->Points.empty());
  ASSERT_EQ(log.ErrorLines().size(), 1u);
  EXPECT_TRUE(log.HasError("allRunwayItems is empty"));
}
