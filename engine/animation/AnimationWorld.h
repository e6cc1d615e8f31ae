#pragma once

#include <cstddef>
#include <vector>

#include "engine/scene/SceneSystem.h"

namespace engine {

class Animator;
class Scene;

// The scene's animation: every enabled animator of the live scene, stepped once per frame
// in the frame's tail (after the tweens, so that what behaviours, routines and tweens set
// this frame shows in this frame's pose), in the order they were enabled.
class AnimationWorld final : public SceneSystem {
 public:
  static constexpr SystemStage kStage = SystemStage::Animation;
  // The scene's animation world, added on first use.
  static AnimationWorld& Of(Scene& scene);

  void LateFrame(float dt) override;

  void Add(Animator& animator);
  void Remove(Animator& animator);
  size_t AnimatorCount() const { return _count; }

 private:
  // Null where one left during a walk; compacted after it.
  std::vector<Animator*> _animators;
  size_t _count = 0;
  bool _walking = false;
};

}  // namespace engine
