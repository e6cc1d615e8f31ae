#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/particles/ParticleShape.h"
#include "engine/render/Billboard.h"
#include "engine/scene/SceneSystem.h"

namespace engine {

class ParticleSystem;
class Renderer;
class Scene;

// The scene's effects: every enabled particle system of the live scene, stepped once per
// frame in the frame's tail (after the animators, so that an effect on a bone starts
// where the bone is posed), in the order they were enabled. It also hands systems without
// a seed of their own a seed each, from a sequence of its own that starts again at every
// load: the same level run the same way plays the same effects, alone or after others, and
// nothing else's random numbers move.
//
// When the scene has a renderer, the world hands it every living particle after each step
// as a camera-facing quad, in one set per shape; headless scenes skip that. The sets live
// as long as the world, which lives as long as the scene and its renderer.
class ParticleWorld final : public SceneSystem {
 public:
  static constexpr SystemStage kStage = SystemStage::Particles;
  explicit ParticleWorld(Scene& scene) : _scene(scene) {}

  // The scene's particle world, added on first use.
  static ParticleWorld& Of(Scene& scene);

  void LateFrame(float dt) override;
  void OnSceneCleared() override { _seeds = 0; }

  void Add(ParticleSystem& system);
  void Remove(ParticleSystem& system);
  size_t SystemCount() const { return _count; }
  // The next seed of the sequence.
  uint64_t NextSeed();
  // The quads handed to the renderer in the last frame (empty in a headless scene).
  const BillboardSet& Quads(ParticleShape shape) const;

 private:
  static BillboardSet SetOf(BillboardShape shape) {
    BillboardSet set;
    set.shape = shape;
    return set;
  }
  void HandToRenderer();

  Scene& _scene;
  BillboardSet _discs = SetOf(BillboardShape::SoftDisc);
  BillboardSet _squares = SetOf(BillboardShape::Square);
  Renderer* _renderer = nullptr;  // the one the sets were added to
  std::vector<ParticleSystem*> _systems;  // null where one left during a walk
  size_t _count = 0;
  bool _walking = false;
  uint64_t _seeds = 0;
};

}  // namespace engine
