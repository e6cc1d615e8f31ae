#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "game/generation/Map.h"
#include "game/generation/TileItem.h"

// Builds a grid of floor tiles around the world origin under "Generated Map", scatters
// obstacle blocks over it from a seed while every free tile stays reachable from the
// centre tile through side-by-side free tiles, sizes the navigation floor and rings the
// grid with four navigation masks up to maxMapSize. Nothing in the game's flow calls it;
// a scene script does.
class MapGenerator final : public engine::Behaviour {
  ENGINE_COMPONENT(MapGenerator)

 public:
  using TileItem = ::TileItem;
  static constexpr const char* kContainerName = "Generated Map";

  engine::Ref<engine::Transform> tilePrefab;         // one copy per cell; required
  engine::Ref<engine::Transform> obstaclePrefab;     // none: no obstacles
  engine::Ref<engine::Transform> navmeshFloor;       // resized to the grid; optional
  engine::Ref<engine::Transform> navmeshMaskPrefab;  // four copies around the grid; optional
  engine::Vector2 maxMapSize{0.0f};                  // largest map in tiles (columns, rows)
  float oulinePercent = 0.0f;  // gap between tiles: copies are (1 − this) × tileSize
  float tileSize = 0.0f;       // world size of one cell

  // State of the last GenerateMap.
  std::vector<TileItem> allTileItems;     // every cell, column-major
  std::deque<TileItem> shuffledTileItems;  // the cells in seeded order, consumed in rotation
  Map currentMap;
  int32_t floodFillCount = 0;  // reachability tests the obstacle step ran

  const Map& CurrentMap() const { return currentMap; }
  const std::vector<TileItem>& AllTileItems() const { return allTileItems; }

  // Replaces the previous map (its container is destroyed at once) and builds `_m`.
  MapGenerator& GenerateMap(const Map& _m);
  // World centre of cell (x, y) of the current map; an odd count sits half a tile toward +.
  engine::Vector3 CoordToPosition(int32_t x, int32_t y) const;
  // One row past the last row, on x = 0.
  engine::Vector3 CoordToTop() const;
  // Restarts the seeded order from the beginning.
  void ReRandomTileItem();
  // The next cell in the seeded order; after the last the order starts again. The current
  // map must have a cell (asserted).
  TileItem GetRandomTileItem();

  void Fields(engine::FieldVisitor& v) override;

 private:
  // Whether every tile that is not an obstacle is still reachable from the centre now that
  // `drawn` is one, given that every free tile was reachable before (the obstacle step
  // keeps that true). That holds exactly when drawn's free side neighbours still reach one
  // another: one flood fill from each of them at once, a step each in turn, ends as soon as
  // they have all met (true) or one runs out of tiles alone (false: a pocket is cut off).
  // The answer is the one a flood fill of the whole map from the centre gives, at the cost
  // of the detour around `drawn` instead of the map. Grids are column-major, x × rows + y.
  bool MapIsFullyAcessible(const std::vector<uint8_t>& obstacleMap, TileItem drawn);

  // Flood-fill scratch, kept between calls so the obstacle step allocates once. A tile's
  // mark is the call's base plus the index of the fill that reached it; older marks are
  // below the base and read as unvisited.
  std::vector<uint32_t> _marks;
  uint32_t _markBase = 0;
  std::vector<int32_t> _queues[4];
};
