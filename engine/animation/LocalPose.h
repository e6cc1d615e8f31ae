#pragma once

#include <cstdint>
#include <vector>

#include "engine/animation/BonePose.h"

namespace engine {

// A rig's pose in local values, one entry per rig bone (in the rig's bone order), with a
// flag per bone that says whether anything animated it. Sampling sets the flag of the bones
// a clip has tracks for; blending ORs the flags; a layer changes only the flagged bones.
struct LocalPose {
  std::vector<BonePose> bones;
  std::vector<uint8_t> animated;

  int Size() const { return static_cast<int>(bones.size()); }
  // Every bone at `rest`, nothing flagged. Keeps the storage once it has grown.
  void Reset(const std::vector<BonePose>& rest) {
    bones.assign(rest.begin(), rest.end());
    animated.assign(rest.size(), 0);
  }
};

}  // namespace engine
