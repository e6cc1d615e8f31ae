#pragma once

#include <cstdint>

#include "game/generation/TileItem.h"

// The description of one tile map.
struct Map {
  // The most columns or rows: every cell is a copy of the tile, and each obstacle draw may
  // walk the whole map to test that every free tile stays reachable.
  static constexpr int32_t kMaxSide = 256;

  TileItem mapSize;              // columns (x) and rows (y); 0 × 0 is a map without tiles
  float obstaclePercent = 0.0f;  // share of the tiles to try as obstacles, 0 to 1
  int32_t seed = 0;              // seed of the tile shuffle

  // The tile every free tile must stay reachable from (integer halves: 4 or 5 give 2).
  TileItem MapCenter() const { return TileItem(mapSize.x / 2, mapSize.y / 2); }

  void Fields(engine::FieldVisitor& v) {
    v("mapSize", mapSize, engine::Range{0, kMaxSide});
    v("obstaclePercent", obstaclePercent, engine::Range{0, 1});
    v("seed", seed);
  }
};
