#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/scene/SceneSystem.h"

namespace engine {

class ParticleSystem;
class Scene;

// The scene's effects: every enabled particle system of the live scene, stepped once per
// frame in the frame's tail (after the animators, so that an effect on a bone starts
// where the bone is posed), in the order they were enabled. It also hands systems without
// a seed of their own a seed each, from a sequence of its own: the same scene run the same
// way plays the same effects, and nothing else's random numbers move.
class ParticleWorld final : public SceneSystem {
 public:
  // The scene's particle world, added on first use.
  static ParticleWorld& Of(Scene& scene);

  void LateFrame(float dt) override;

  void Add(ParticleSystem& system);
  void Remove(ParticleSystem& system);
  size_t SystemCount() const { return _count; }
  // The next seed of the sequence.
  uint64_t NextSeed();

 private:
  std::vector<ParticleSystem*> _systems;  // null where one left during a walk
  size_t _count = 0;
  bool _walking = false;
  uint64_t _seeds = 0;
};

}  // namespace engine
