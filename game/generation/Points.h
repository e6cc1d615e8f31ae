#pragma once

#include <vector>

#include "engine/scene/GameObject.h"
#include "game/generation/ObstaclePosition.h"

// The lane markers of one laid piece, each list in the piece's hierarchy order. The markers
// are the live copies: their positions are read when needed, after the whole track is laid.
struct Points {
  std::vector<engine::Ref<engine::GameObject>> left;
  std::vector<engine::Ref<engine::GameObject>> right;
  std::vector<engine::Ref<engine::GameObject>> center;

  // The markers an obstacle at `position` stands on: the left or right lane, else the
  // centre lane (Center, Random, which scatters around the centre marker, and any value
  // outside the enumeration).
  const std::vector<engine::Ref<engine::GameObject>>& Lane(ObstaclePosition position) const {
    switch (position) {
      case ObstaclePosition::Left: return left;
      case ObstaclePosition::Right: return right;
      default: return center;
    }
  }
  // The name of the markers of that lane: "left", "right" or "center".
  static const char* LaneName(ObstaclePosition position) {
    switch (position) {
      case ObstaclePosition::Left: return "left";
      case ObstaclePosition::Right: return "right";
      default: return "center";
    }
  }
};
