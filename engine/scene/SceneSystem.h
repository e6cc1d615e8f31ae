#pragma once

namespace engine {

// A service the scene steps at fixed points of its frame (physics, animation, particles).
// Systems are added once, live as long as the scene, and survive reloads.
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  // At the start of each frame of `dt` seconds, once the clock has moved on and before
  // anything else runs (input takes its state for the frame here).
  virtual void BeginFrame(float dt) { (void)dt; }
  // One physics step of `dt` seconds, after every behaviour's FixedUpdate.
  virtual void FixedStep(float dt) { (void)dt; }
  // Once per frame after the tweens (animators, particles).
  virtual void LateFrame(float dt) { (void)dt; }
  // After a reload has destroyed every object, before the scene is built again; the clock
  // still reads the last load's time here and restarts at 0 after.
  virtual void OnSceneCleared() {}
};

}  // namespace engine
