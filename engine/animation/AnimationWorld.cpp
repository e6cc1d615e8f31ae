#include "engine/animation/AnimationWorld.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/scene/Scene.h"

namespace engine {

AnimationWorld& AnimationWorld::Of(Scene& scene) {
  if (auto* world = scene.GetSystem<AnimationWorld>()) return *world;
  return scene.AddSystem<AnimationWorld>();
}

void AnimationWorld::Add(Animator& animator) {
  if (std::find(_animators.begin(), _animators.end(), &animator) != _animators.end()) return;
  _animators.push_back(&animator);
  ++_count;
}

void AnimationWorld::Remove(Animator& animator) {
  auto it = std::find(_animators.begin(), _animators.end(), &animator);
  if (it == _animators.end()) return;
  --_count;
  if (_walking) {
    *it = nullptr;
  } else {
    _animators.erase(it);
  }
}

void AnimationWorld::LateFrame(float dt) {
  // By index: an animator's event listeners may enable others (they start next frame) or
  // disable and destroy them (their slots turn null).
  _walking = true;
  for (size_t i = 0, n = _animators.size(); i < n; ++i) {
    if (Animator* animator = _animators[i]) animator->Step(dt);
  }
  _walking = false;
  std::erase(_animators, nullptr);
}

}  // namespace engine
