#include "game/generation/MapGenerator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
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
  v("tilePrefab", tilePrefab);
  v("obstaclePrefab", obstaclePrefab);
  v("navmeshFloor", navmeshFloor);
  v("navmeshMaskPrefab", navmeshMaskPrefab);
  v("maxMapSize", maxMapSize);
  v("oulinePercent", oulinePercent);
  v("tileSize", tileSize);
}

Vector3 MapGenerator::CoordToPosition(int32_t x, int32_t y) const {
  return tileSize * Vector3(Helper::HalfBack(currentMap.mapSize.x) + 0.5f + static_cast<float>(x), 0.0f,
                            Helper::HalfBack(currentMap.mapSize.y) + 0.5f + static_cast<float>(y));
}

Vector3 MapGenerator::CoordToTop() const {
  const int32_t rows = currentMap.mapSize.y;
  return {0.0f, 0.0f, tileSize * (Helper::HalfBack(rows) + 0.5f + static_cast<float>(rows))};
}

void MapGenerator::ReRandomTileItem() {
  std::vector<TileItem> array = allTileItems;
  Helper::Common::ShuffleArray(array, currentMap.seed, false);
  shuffledTileItems = Helper::Common::ListToQueue(array);
}

MapGenerator::TileItem MapGenerator::GetRandomTileItem() {
  return Helper::Common::QueueToLast(shuffledTileItems);
}

bool MapGenerator::MapIsFullyAcessible(const std::vector<uint8_t>& obstacleMap,
                                       int32_t currentObstacleCount) {
  ++floodFillCount;
  const int32_t columns = currentMap.mapSize.x;
  const int32_t rows = currentMap.mapSize.y;
  _visited.assign(obstacleMap.size(), 0);
  _queue.clear();
  const TileItem centre = currentMap.MapCenter();
  // The centre counts without a look at the obstacle map: the obstacle step never marks it.
  const int32_t start = centre.x * rows + centre.y;
  _visited[static_cast<size_t>(start)] = 1;
  _queue.push_back(start);
  int32_t reachable = 1;
  // The queue only grows (each cell enters once), so a read index replaces popping.
  for (size_t head = 0; head < _queue.size(); ++head) {
    const int32_t cell = _queue[head];
    const int32_t x = cell / rows;
    const int32_t y = cell % rows;
    auto visit = [&](int32_t nx, int32_t ny) {
      if (nx < 0 || nx >= columns || ny < 0 || ny >= rows) return;
      const int32_t n = nx * rows + ny;
      const auto index = static_cast<size_t>(n);
      if (_visited[index] || obstacleMap[index]) return;
      _visited[index] = 1;
      _queue.push_back(n);
      ++reachable;
    };
    visit(x - 1, y);
    visit(x, y - 1);
    visit(x, y + 1);
    visit(x + 1, y);
  }
  return columns * rows - currentObstacleCount == reachable;
}

MapGenerator& MapGenerator::GenerateMap(const Map& _m) {
  currentMap = _m;
  allTileItems.clear();
  floodFillCount = 0;
  if (Transform* old = transform().Find(kContainerName)) scene().DestroyImmediate(old->gameObject());
  Transform& container = scene().CreateObject(kContainerName, &transform()).transform();

  const int32_t columns = _m.mapSize.x;
  const int32_t rows = _m.mapSize.y;
  const std::string who = "MapGenerator \"" + gameObject().Name() + "\"";
  if (columns <= 0 || rows <= 0) {
    engine::Log::Error(who + ": mapSize (" + std::to_string(columns) + ", " + std::to_string(rows) +
                       ") has no tiles; both must be 1 or more");
    shuffledTileItems.clear();
    return *this;
  }
  Transform* tile = tilePrefab.Get();
  if (!tile) engine::Log::Error(who + ": tilePrefab is not set; the map has no floor tiles");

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
  ReRandomTileItem();

  if (Transform* obstacle = obstaclePrefab.Get()) {
    float percent = _m.obstaclePercent;
    if (!(percent >= 0.0f && percent <= 1.0f)) {
      // Above 1 would draw cells a second time; every tile tried once is the most a map
      // can use.
      engine::Log::Error(who + ": obstaclePercent " + std::to_string(percent) +
                         " is outside 0 to 1; it is read as " + (percent > 1.0f ? "1" : "0"));
      percent = percent > 1.0f ? 1.0f : 0.0f;
    }
    std::vector<uint8_t> obstacleMap(allTileItems.size(), 0);
    // The product in single precision, truncated: 0.53 of 100 tiles is 52 draws, not 53.
    const int32_t draws = static_cast<int32_t>(percent * static_cast<float>(columns * rows));
    const TileItem centre = _m.MapCenter();
    int32_t placed = 0;
    for (int32_t i = 0; i < draws; ++i) {
      const TileItem t = GetRandomTileItem();
      const auto index = static_cast<size_t>(t.x * rows + t.y);
      if (obstacleMap[index]) continue;  // already an obstacle: the draw changes nothing
      obstacleMap[index] = 1;
      if (!(t == centre) && MapIsFullyAcessible(obstacleMap, placed + 1)) {
        GameObject& copy = scene().Instantiate(obstacle->gameObject(),
                                               CoordToPosition(t.x, t.y) + Vector3(0.0f, 0.5f, 0.0f),
                                               engine::math::Identity());
        copy.transform().SetLocalScale(cellScale);
        copy.transform().SetParent(&container, true);
        ++placed;
      } else {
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
