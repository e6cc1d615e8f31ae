#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/Object.h"

namespace engine {
class Component;
class Scene;
}

// A hash of the state a game's result depends on, to tell two runs apart at the first
// frame they differ: the runner's place and heading, each casualty's root (its place, its
// heading, whether it is shown), the chaser's place, and the counts (carried, dead). Exact
// to the bit: runs that agree to the last bit hash alike, and any difference shows. The
// order of the objects in the scene does not count, only what each is.
//
// An instance finds the hashed objects once and again only when objects come or go, so a
// recording hashes a few dozen transforms a checkpoint rather than walking the scene.
class StateHash {
 public:
  // Walks the scene.
  static uint64_t Of(const engine::Scene& scene);

  uint64_t operator()(const engine::Scene& scene);

 private:
  void Collect(const engine::Scene& scene);
  uint64_t Combine() const;

  std::vector<engine::Ref<engine::Component>> _found;
  int _load = -1;
  uint64_t _structure = 0;  // the scene's structure when _found was gathered
};
