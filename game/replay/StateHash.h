#pragma once

#include <cstdint>

namespace engine {
class Scene;
}

// A hash of the state a game's result depends on, to tell two runs apart at the first
// frame they differ: the runner's place and heading, each casualty's root (its place, its
// heading, whether it is shown), the chaser's place, and the counts (carried, dead). Exact
// to the bit: runs that agree to the last bit hash alike, and any difference shows.
class StateHash {
 public:
  StateHash() = delete;

  static uint64_t Of(const engine::Scene& scene);
};
