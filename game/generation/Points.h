#pragma once

#include <vector>

#include "engine/scene/GameObject.h"

// The lane markers of one laid piece, each list in the piece's hierarchy order. The markers
// are the live copies: their positions are read when needed, after the whole track is laid.
struct Points {
  std::vector<engine::Ref<engine::GameObject>> left;
  std::vector<engine::Ref<engine::GameObject>> right;
  std::vector<engine::Ref<engine::GameObject>> center;
};
