#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/common/Common.h"
#include "game/generation/MapGenerator.h"
#include "tests/support/VectorAsserts.h"

using engine::GameObject;
using engine::Transform;
using engine::Vector3;
using testing_support::ExpectVec;
using TileItem = MapGenerator::TileItem;

namespace {

struct MapScene {
  explicit MapScene(bool withObstacles = true) {
    generator = &scene.CreateObject("Map").AddComponent<MapGenerator>();
    generator->tileSize = 2;
    generator->oulinePercent = 0.25f;
    generator->tilePrefab = &scene.CreateTemplate("Tile").transform();
    if (withObstacles) generator->obstaclePrefab = &scene.CreateTemplate("Block").transform();
  }
  const Transform* Container() const { return generator->transform().Find(MapGenerator::kContainerName); }
  std::vector<const Transform*> Named(const std::string& name) const {
    std::vector<const Transform*> out;
    for (const Transform* c : Container()->Children()) {
      if (c->gameObject().Name() == name + " (Clone)") out.push_back(c);
    }
    return out;
  }
  // The cells holding an obstacle, found from the blocks' positions.
  std::set<std::pair<int, int>> ObstacleCells() const {
    std::set<std::pair<int, int>> cells;
    for (const Transform* block : Named("Block")) {
      bool found = false;
      for (const TileItem& t : generator->AllTileItems()) {
        const Vector3 expected = generator->CoordToPosition(t.x, t.y) + Vector3(0, 0.5f, 0);
        if (glm::length(block->Position() - expected) < 1e-4f) {
          cells.emplace(t.x, t.y);
          found = true;
        }
      }
      EXPECT_TRUE(found) << "a block off the grid";
    }
    return cells;
  }
  // The seeded order of the current map, worked out from its cell list.
  std::vector<TileItem> Shuffled() const {
    std::vector<TileItem> cells = generator->AllTileItems();
    Helper::Common::ShuffleArray(cells, generator->CurrentMap().seed, false);
    return cells;
  }

  engine::Scene scene;
  MapGenerator* generator = nullptr;
};

Map MakeMap(int columns, int rows, float percent, int seed) {
  Map m;
  m.mapSize = TileItem(columns, rows);
  m.obstaclePercent = percent;
  m.seed = seed;
  return m;
}

// Free cells that cannot be reached from the centre through side-by-side free cells.
int CutOffCells(const Map& m, const std::set<std::pair<int, int>>& obstacles) {
  const TileItem centre = m.MapCenter();
  std::set<std::pair<int, int>> seen{{centre.x, centre.y}};
  std::deque<std::pair<int, int>> open{{centre.x, centre.y}};
  while (!open.empty()) {
    auto [x, y] = open.front();
    open.pop_front();
    for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      const std::pair<int, int> n{x + dx, y + dy};
      if (n.first < 0 || n.second < 0 || n.first >= m.mapSize.x || n.second >= m.mapSize.y) continue;
      if (obstacles.count(n) || seen.count(n)) continue;
      seen.insert(n);
      open.push_back(n);
    }
  }
  return m.mapSize.x * m.mapSize.y - static_cast<int>(obstacles.size()) - static_cast<int>(seen.size());
}

// The obstacle step as plainly defined: each draw is kept when a flood fill of the whole
// map from the centre reaches every tile that is not an obstacle.
std::set<std::pair<int, int>> PlainObstacleStep(const Map& m, const std::vector<TileItem>& order) {
  std::set<std::pair<int, int>> obstacles;
  const int draws = static_cast<int>(m.obstaclePercent * static_cast<float>(m.mapSize.x * m.mapSize.y));
  for (int i = 0; i < draws; ++i) {
    const TileItem t = order[static_cast<size_t>(i) % order.size()];
    if (t == m.MapCenter()) continue;
    obstacles.insert({t.x, t.y});
    if (CutOffCells(m, obstacles) != 0) obstacles.erase({t.x, t.y});
  }
  return obstacles;
}

}  // namespace

TEST(MapGenerator, CellPositionsCentreTheGridHalfATileTowardPlusWhenOdd) {
  MapScene s(false);
  s.generator->GenerateMap(MakeMap(5, 5, 0, 1));
  ExpectVec(s.generator->CoordToPosition(0, 0), {-3, 0, -3});
  ExpectVec(s.generator->CoordToPosition(2, 2), {1, 0, 1});
  ExpectVec(s.generator->CoordToPosition(4, 1), {5, 0, -1});
  ExpectVec(s.generator->CoordToTop(), {0, 0, 7});
  EXPECT_EQ(s.generator->CurrentMap().MapCenter(), TileItem(2, 2));

  s.generator->tileSize = 1;
  s.generator->GenerateMap(MakeMap(4, 3, 0, 1));
  for (int x = 0; x < 4; ++x) ExpectVec(s.generator->CoordToPosition(x, 0), {-1.5f + x, 0, -0.5f});
  EXPECT_EQ(s.generator->CurrentMap().MapCenter(), TileItem(2, 1));
}

TEST(MapGenerator, OneFlatTilePerCellInColumnMajorOrder) {
  MapScene s(false);
  s.generator->GenerateMap(MakeMap(3, 2, 0, 1));
  const std::vector<TileItem> expected = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}};
  EXPECT_EQ(s.generator->AllTileItems(), expected);
  const auto tiles = s.Named("Tile");
  ASSERT_EQ(tiles.size(), 6u);
  for (size_t i = 0; i < tiles.size(); ++i) {
    ExpectVec(tiles[i]->Position(), s.generator->CoordToPosition(expected[i].x, expected[i].y));
    ExpectVec(tiles[i]->LocalScale(), {1.5f, 1.5f, 1.5f});  // (1 − 0.25) × 2
    ExpectVec(tiles[i]->EulerAngles(), {90, 0, 0}, 1e-3f);
  }
}

struct DrawCase {
  int columns, rows;
  float percent;
  int draws;
};

TEST(MapGenerator, DrawCountIsTheSinglePrecisionProductTruncated) {
  const DrawCase cases[] = {
      {7, 7, 0.1f, 4},      // 4.9
      {10, 10, 0.53f, 52},  // just below 53 in single precision
      {10, 10, 0.5f, 50},
      {1, 1, 1.0f, 1},
      {6, 4, 0.0f, 0},
  };
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows) + " at " + std::to_string(c.percent));
    MapScene s;
    s.generator->GenerateMap(MakeMap(c.columns, c.rows, c.percent, 17));
    const std::vector<TileItem> order = s.Shuffled();
    const TileItem centre = s.generator->CurrentMap().MapCenter();
    const auto centreDraws = std::count(order.begin(), order.begin() + c.draws, centre);
    // Every draw but the centre's runs one reachability test, and uses up one cell.
    EXPECT_EQ(s.generator->floodFillCount, c.draws - centreDraws);
    EXPECT_EQ(s.generator->GetRandomTileItem(), order[static_cast<size_t>(c.draws) % order.size()]);
    EXPECT_LE(static_cast<int>(s.Named("Block").size()), c.draws);
  }
}

TEST(MapGenerator, WithoutAnObstacleTemplateTheOrderStartsAtTheFirstCell) {
  MapScene s(false);
  s.generator->GenerateMap(MakeMap(6, 6, 0.5f, 3));
  const std::vector<TileItem> order = s.Shuffled();
  EXPECT_EQ(s.generator->floodFillCount, 0);
  EXPECT_EQ(s.generator->GetRandomTileItem(), order[0]);
  EXPECT_EQ(s.generator->GetRandomTileItem(), order[1]);
  s.generator->ReRandomTileItem();
  EXPECT_EQ(s.generator->GetRandomTileItem(), order[0]);
}

TEST(MapGenerator, TheCentreNeverHoldsAnObstacle) {
  MapScene single;
  single.generator->GenerateMap(MakeMap(1, 1, 1.0f, 5));
  EXPECT_EQ(single.Named("Tile").size(), 1u);
  EXPECT_TRUE(single.Named("Block").empty());
  EXPECT_EQ(single.generator->floodFillCount, 0);

  for (int seed = 1; seed <= 5; ++seed) {
    MapScene s;
    const Map m = MakeMap(7, 5, 1.0f, seed);
    s.generator->GenerateMap(m);
    EXPECT_EQ(s.ObstacleCells().count({m.MapCenter().x, m.MapCenter().y}), 0u);
  }
}

TEST(MapGenerator, ADrawThatWouldCutOffATileIsRejected) {
  // One column of four: the centre is row 2. Blocking row 1 while row 0 is free cuts row 0
  // off, so row 1 holds an obstacle only when row 0 was drawn (and blocked) first.
  bool sawRejected = false;
  bool sawAccepted = false;
  for (int seed = 0; seed < 40 && !(sawRejected && sawAccepted); ++seed) {
    MapScene s;
    s.generator->GenerateMap(MakeMap(1, 4, 1.0f, seed));
    const std::vector<TileItem> order = s.Shuffled();
    const auto at = [&](int row) { return std::find(order.begin(), order.end(), TileItem(0, row)) - order.begin(); };
    const bool rowZeroFirst = at(0) < at(1);
    std::set<std::pair<int, int>> expected{{0, 0}, {0, 3}};
    if (rowZeroFirst) expected.insert({0, 1});
    EXPECT_EQ(s.ObstacleCells(), expected) << "seed " << seed;
    (rowZeroFirst ? sawAccepted : sawRejected) = true;
  }
  EXPECT_TRUE(sawRejected);
  EXPECT_TRUE(sawAccepted);
}

TEST(MapGenerator, EveryFreeTileStaysReachableFromTheCentre) {
  for (int seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    MapScene s;
    const Map m = MakeMap(11, 8, 0.7f, seed);
    s.generator->GenerateMap(m);
    const auto obstacles = s.ObstacleCells();
    EXPECT_GT(obstacles.size(), 20u);
    EXPECT_EQ(CutOffCells(m, obstacles), 0);
    // Blocks stand half a unit up, unrotated, scaled like the tiles.
    for (const Transform* block : s.Named("Block")) {
      ExpectVec(block->LocalScale(), {1.5f, 1.5f, 1.5f});
      ExpectVec(block->EulerAngles(), {0, 0, 0}, 1e-3f);
    }
  }
}

TEST(MapGenerator, KeepsTheDrawsAWholeMapFloodFillWouldKeep) {
  // The generator's search stops as soon as the drawn tile's neighbours meet again; this
  // checks it against the plain definition on shapes where walls, pockets and corridors
  // form: narrow strips, squares, even and odd sides, sparse and dense.
  const struct {
    int columns, rows;
    float percent;
  } shapes[] = {{1, 9, 1.0f}, {9, 1, 1.0f}, {2, 2, 1.0f}, {2, 7, 0.8f}, {6, 6, 0.9f},
                {7, 5, 0.6f}, {12, 12, 0.45f}, {15, 9, 1.0f}, {20, 20, 0.3f}};
  for (const auto& shape : shapes) {
    for (int seed = 0; seed < 8; ++seed) {
      SCOPED_TRACE(std::to_string(shape.columns) + " x " + std::to_string(shape.rows) + " at " +
                   std::to_string(shape.percent) + ", seed " + std::to_string(seed));
      MapScene s;
      const Map m = MakeMap(shape.columns, shape.rows, shape.percent, seed);
      s.generator->GenerateMap(m);
      EXPECT_EQ(s.ObstacleCells(), PlainObstacleStep(m, s.Shuffled()));
    }
  }
}

TEST(MapGenerator, SameDescriptionSameMapAndOneContainer) {
  MapScene s;
  const Map m = MakeMap(9, 9, 0.4f, 8);
  s.generator->GenerateMap(m);
  const auto first = s.ObstacleCells();
  const Transform* old = s.Container();
  s.generator->GenerateMap(m);
  EXPECT_FALSE(old->IsAlive());
  EXPECT_EQ(s.ObstacleCells(), first);
  EXPECT_EQ(s.generator->transform().ChildCount(), 1);
  s.generator->GenerateMap(MakeMap(9, 9, 0.4f, 9));
  EXPECT_NE(s.ObstacleCells(), first);
}

TEST(MapGenerator, NavigationFloorAndMasksFrameTheGridUpToTheLargestMap) {
  struct Mask {
    Vector3 position;
    Vector3 scale;
  };
  struct Case {
    const char* name;
    int columns, rows;
    Vector3 floorScale;
    Mask masks[4];
  };
  const Case cases[] = {
      // w = (10 + 4) / 4 × 2 = 7, h = (12 + 6) / 4 × 2 = 9. Forward and back take their
      // width from maxMapSize.y as well as their depth.
      {"4 × 6", 4, 6, {8, 12, 2},
       {{{-7, 0, 0}, {6, 2, 12}}, {{7, 0, 0}, {6, 2, 12}}, {{0, 0, 9}, {24, 2, 6}}, {{0, 0, -9}, {24, 2, 6}}}},
      // A map without tiles still sizes the floor and places the masks, which then fill
      // the whole largest map: w = 10 / 4 × 2 = 5, h = 12 / 4 × 2 = 6.
      {"0 × 0", 0, 0, {0, 0, 2},
       {{{-5, 0, 0}, {10, 2, 0}}, {{5, 0, 0}, {10, 2, 0}}, {{0, 0, 6}, {24, 2, 12}}, {{0, 0, -6}, {24, 2, 12}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapScene s(false);
    GameObject& floor = s.scene.CreateObject("NavFloor");
    s.generator->navmeshFloor = &floor.transform();
    s.generator->navmeshMaskPrefab = &s.scene.CreateTemplate("Mask").transform();
    s.generator->maxMapSize = {10, 12};
    engine::LogCapture log;
    s.generator->GenerateMap(MakeMap(c.columns, c.rows, 0.5f, 1));
    EXPECT_TRUE(log.ErrorLines().empty()) << log.ErrorLines()[0];

    ExpectVec(floor.transform().LocalScale(), c.floorScale);
    EXPECT_EQ(s.Named("Tile").size(), static_cast<size_t>(c.columns * c.rows));
    const auto masks = s.Named("Mask");
    ASSERT_EQ(masks.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
      ExpectVec(masks[i]->Position(), c.masks[i].position);
      ExpectVec(masks[i]->LocalScale(), c.masks[i].scale);
    }
  }
}

TEST(MapGenerator, ADescriptionOutsideItsRangesIsHeldToThemAndReported) {
  MapScene s;
  engine::LogCapture log;
  s.generator->GenerateMap(MakeMap(-3, 5, 0.5f, 1));
  EXPECT_TRUE(log.HasError("MapGenerator \"Map\": mapSize.x is -3, outside 0 to 256; using 0"))
      << log.ErrorLines()[0];
  EXPECT_EQ(s.Container()->ChildCount(), 0);

  // Above 1 every tile is tried once, never twice: a second draw of an obstacle's cell
  // would otherwise clear its mark and let later draws wall tiles off.
  const Map greedy = MakeMap(6, 6, 3.0f, 2);
  s.generator->GenerateMap(greedy);
  EXPECT_TRUE(log.HasError("obstaclePercent is 3, outside 0 to 1; using 1"));
  EXPECT_EQ(s.generator->floodFillCount, 35);
  EXPECT_EQ(CutOffCells(greedy, s.ObstacleCells()), 0);

  // A side past the largest map would take minutes and gigabytes.
  s.generator->GenerateMap(MakeMap(100000, 2, 0.0f, 3));
  EXPECT_TRUE(log.HasError("mapSize.x is 100000, outside 0 to 256; using 256"));
  EXPECT_EQ(s.Named("Tile").size(), 512u);
}
