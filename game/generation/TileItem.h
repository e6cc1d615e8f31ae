#pragma once

#include <cstdint>

#include "engine/scene/FieldVisitor.h"

// A cell of the tile map: column x (0 at the negative-x side) and row y (0 at the
// negative-z side). Known to the map generator as MapGenerator::TileItem.
struct TileItem {
  int32_t x = 0;
  int32_t y = 0;

  TileItem() = default;
  TileItem(int32_t _x, int32_t _y) : x(_x), y(_y) {}

  friend bool operator==(const TileItem&, const TileItem&) = default;

  void Fields(engine::FieldVisitor& v) {
    v("x", x);
    v("y", y);
  }
};
