#pragma once

#include "engine/core/Math.h"

namespace engine {

// One bone's placement relative to its parent bone: what clips sample and layers blend.
struct BonePose {
  Vector3 position{0.0f};
  Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine
