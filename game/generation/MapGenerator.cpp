/*
 * Lays tiles, obstacles and navigation masks on a grid in a single GenerateMap pass, with
 * currentMap as the state that the position, shuffle and reachability code reads. The map is
 * therefore stored and held to its rules first, then the cell list is filled, then shuffled, and
 * only then are obstacles drawn from the queue. Each accepted obstacle keeps the free tiles
 * connected, and the next reachability test relies on that. The flood-fill marks and queues
 * outlive a call, so stale marks are told apart by a rising base instead of being cleared.
 */
#include "game/generation/MapGenerator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/scene/FieldRules.h"
#include "engine/scene/Scene.h"
#include "game/common/Common.h"

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

namespace Helper {
namespace {

// −n / 2 in integer arithmetic, rounding toward zero: the first cell's offset in cells.
float HalfBack(int32_t n) { return static_cast<float>(-n / 2); }

}  // namespace
}  // namespace Helper

void MapGenerator::Fields(engine::FieldVisitor& v) {
  v("tilePrefab", tilePrefab, engine::Required{}, engine::Template{});
  v("obstaclePrefab", obstaclePrefab, engine::Template{});
  // Not a template like the others: GenerateMap resizes this object itself and makes no copy of
  // it.
  v("navmeshFloor", navmeshFloor);
  v("navmeshMaskPrefab", navmeshMaskPrefab, engine::Template{});
  v("maxMapSize", maxMapSize);
  v("oulinePercent", oulinePercent);
  v("tileSize", tileSize);
}

Vector3 MapGenerator::CoordToPosition(int32_t x, int32_t y) const {
  // The extra 0.5 moves from a cell's edge to its centre. Four columns at tileSize 1 give x from
  // -1.5 to 1.5; five give -1.5 to 2.5.
  return tileSize * Vector3(Helper::HalfBack(currentMap.mapSize.x) + 0.5f + static_cast<float>(x), 0.0f,
                            Helper::HalfBack(currentMap.mapSize.y) + 0.5f + static_cast<float>(y));
}

Vector3 MapGenerator::CoordToTop() const {
  const int32_t rows = currentMap.mapSize.y;
  return {0.0f, 0.0f, tileSize * (Helper::HalfBack(rows) + 0.5f + static_cast<float>(rows))};
}

void MapGenerator::ReRandomTileItem() {
  // Shuffles a copy, because allTileItems must stay in column-major order.
  std::vector<TileItem> array = allTileItems;
  Helper::Common::ShuffleArray(array, currentMap.seed, false);
  shuffledTileItems = Helper::Common::ListToQueue(array);
}

MapGenerator::TileItem MapGenerator::GetRandomTileItem() {
  return Helper::Common::QueueToLast(shuffledTileItems);
}

bool MapGenerator::MapIsFullyAcessible(const std::vector<uint8_t>& obstacleMap, TileItem drawn) {
  ++floodFillCount;
  const int32_t columns = currentMap.mapSize.x;
  const int32_t rows = currentMap.mapSize.y;
  // Clears the marks on a size change or before the base could overflow. A map with other sides
  // but the same cell count may keep them, since old marks all lie below the next base.
  if (_marks.size() != obstacleMap.size() || _markBase > UINT32_MAX - 8) {
    _marks.assign(obstacleMap.size(), 0);
    _markBase = 0;
  }
  // Four values per call, one for each possible fill, so the highest mark of a call is base + 3
  // and the next base is above it.
  _markBase += 4;
  const uint32_t base = _markBase;

  auto isFree = [&](int32_t x, int32_t y) {
    return x >= 0 && x < columns && y >= 0 && y < rows && !obstacleMap[static_cast<size_t>(x * rows + y)];
  };
  // The fills start on drawn's free neighbours; fills that meet join one group.
  int fills = 0;
  int group[4] = {0, 1, 2, 3};
  size_t head[4] = {0, 0, 0, 0};
  const int32_t steps[4][2] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};
  for (const auto& step : steps) {
    const int32_t x = drawn.x + step[0];
    const int32_t y = drawn.y + step[1];
    if (!isFree(x, y)) continue;
    const int32_t cell = x * rows + y;
    _marks[static_cast<size_t>(cell)] = base + static_cast<uint32_t>(fills);
    _queues[fills].assign(1, cell);
    ++fills;
  }
  auto root = [&](int i) {
    while (group[i] != i) i = group[i];
    return i;
  };
  // With no or one free neighbour there is nothing to split, so the loop is skipped and the answer
  // is true.
  int groups = fills;
  while (groups > 1) {
    for (int i = 0; i < fills; ++i) {
      std::vector<int32_t>& queue = _queues[i];
      if (head[i] == queue.size()) continue;
      const int32_t cell = queue[head[i]++];
      const int32_t x = cell / rows;
      const int32_t y = cell % rows;
      for (const auto& step : steps) {
        const int32_t nx = x + step[0];
        const int32_t ny = y + step[1];
        if (!isFree(nx, ny)) continue;
        const auto n = static_cast<size_t>(nx * rows + ny);
        // Unvisited in this call: fill i claims the tile. Otherwise the mark names the fill that
        // got there first, possibly i itself, which then has the same root.
        if (_marks[n] < base) {
          _marks[n] = base + static_cast<uint32_t>(i);
          queue.push_back(static_cast<int32_t>(n));
          continue;
        }
        const int a = root(i);
        const int b = root(static_cast<int>(_marks[n] - base));
        if (a != b) {
          group[b] = a;
          if (--groups == 1) return true;
        }
      }
    }
    // A group whose every fill has run out holds all its tiles and met no other group:
    // the tiles on one side of `drawn` no longer reach the other side.
    bool growing[4] = {false, false, false, false};
    // A fill that has run dry is no failure while another fill of its group still has tiles
    // queued, so growth is gathered per root.
    for (int i = 0; i < fills; ++i) growing[root(i)] |= head[i] < _queues[i].size();
    for (int i = 0; i < fills; ++i) {
      if (root(i) == i && !growing[i]) return false;
    }
  }
  return true;
}

MapGenerator& MapGenerator::GenerateMap(const Map& _m) {
  currentMap = _m;
  // Content keeps its fields' rules when it loads; a caller's values are held to them here.
  const std::string who = "MapGenerator \"" + gameObject().Name() + "\"";
  // The limits carry the arithmetic below: at most 256 × 256 = 65536 cells, and a share of at most
  // 1 keeps the draws within one round of the queue.
  engine::FieldRules::Enforce(currentMap, who);
  engine::FieldRules::Enforce(*this, who);
  allTileItems.clear();
  floodFillCount = 0;
  // Destroyed at once, so that a lookup by name finds only the container created next.
  if (Transform* old = transform().Find(kContainerName)) scene().DestroyImmediate(old->gameObject());
  Transform& container = scene().CreateObject(kContainerName, &transform()).transform();

  // A map without tiles (0 × 0) still sizes the floor and rings itself with masks.
  const int32_t columns = currentMap.mapSize.x;
  const int32_t rows = currentMap.mapSize.y;
  Transform* tile = tilePrefab.Get();

  // An outline of 0.1 with tileSize 2 gives copies 1.8 wide, centred in cells of 2.
  const Vector3 cellScale((1.0f - oulinePercent) * tileSize);
  const engine::Quaternion flat = engine::math::AngleAxis(90.0f, engine::math::kRight);
  allTileItems.reserve(static_cast<size_t>(columns) * static_cast<size_t>(rows));
  for (int32_t x = 0; x < columns; ++x) {
    for (int32_t y = 0; y < rows; ++y) {
      allTileItems.emplace_back(x, y);
      if (!tile) continue;
      GameObject& copy = scene().Instantiate(tile->gameObject(), CoordToPosition(x, y), flat);
      copy.transform().SetParent(&container, true);
      copy.transform().SetLocalScale(cellScale);
    }
  }
  // Needs the complete cell list, and must precede the first draw, which takes from this queue.
  ReRandomTileItem();

  if (Transform* obstacle = obstaclePrefab.Get()) {
    std::vector<uint8_t> obstacleMap(allTileItems.size(), 0);
    // The product in single precision, truncated: 0.53 of 100 tiles is 52 draws, not 53.
    // Every tile tried once (1) is the most its range allows.
    const int32_t draws =
        static_cast<int32_t>(currentMap.obstaclePercent * static_cast<float>(columns * rows));
    const TileItem centre = currentMap.MapCenter();
    for (int32_t i = 0; i < draws; ++i) {
      const TileItem t = GetRandomTileItem();
      const auto index = static_cast<size_t>(t.x * rows + t.y);
      if (obstacleMap[index]) continue;  // already an obstacle: the draw changes nothing
      obstacleMap[index] = 1;
      // The tile is marked before the test, so the fills cannot pass through it. The centre is
      // refused first, without a fill.
      if (!(t == centre) && MapIsFullyAcessible(obstacleMap, t)) {
        GameObject& copy = scene().Instantiate(obstacle->gameObject(),
                                               CoordToPosition(t.x, t.y) + Vector3(0.0f, 0.5f, 0.0f),
                                               engine::math::Identity());
        copy.transform().SetLocalScale(cellScale);
        copy.transform().SetParent(&container, true);
      } else {
        // Freed again, which restores the connected state the next test starts from. The draw is
        // spent, so a map can end up with fewer obstacles than draws.
        obstacleMap[index] = 0;
      }
    }
  }

  if (Transform* floor = navmeshFloor.Get()) {
    floor->SetLocalScale({tileSize * static_cast<float>(columns), tileSize * static_cast<float>(rows), 2.0f});
  }

  if (Transform* mask = navmeshMaskPrefab.Get()) {
    const auto cols = static_cast<float>(columns);
    const auto rowsF = static_cast<float>(rows);
    // Masks sit midway between the grid's edge and the maximum's edge. For 4 columns, a maximum of
    // 10 and tileSize 1, w is 3.5 and the side scale is 3, so a unit-wide mask spans 2 to 5.
    const float w = (maxMapSize.x + cols) * 0.25f * tileSize;
    const float h = (maxMapSize.y + rowsF) * 0.25f * tileSize;
    const Vector3 sideScale(tileSize * (maxMapSize.x - cols) / 2.0f, tileSize, tileSize * rowsF);
    // The forward and back masks take their width from maxMapSize.y, like their depth.
    const Vector3 endScale(tileSize * maxMapSize.y, tileSize, tileSize * (maxMapSize.y - rowsF) / 2.0f);
    const struct {
      Vector3 position;
      Vector3 scale;
    } masks[] = {
        {{-w, 0.0f, 0.0f}, sideScale},
        {{w, 0.0f, 0.0f}, sideScale},
        {{0.0f, 0.0f, h}, endScale},
        {{0.0f, 0.0f, -h}, endScale},
    };
    for (const auto& m : masks) {
      GameObject& copy = scene().Instantiate(mask->gameObject(), m.position, engine::math::Identity());
      copy.transform().SetParent(&container, true);
      copy.transform().SetLocalScale(m.scale);
    }
  }
  return *this;
}
