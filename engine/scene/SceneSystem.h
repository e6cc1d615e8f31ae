#pragma once

namespace engine {

// Where a system's hooks run among the other systems': at each point of the frame
// (BeginFrame, every FixedStep, LateFrame, OnSceneClearing and OnSceneCleared) the scene
// runs its systems stage by stage in this order, and those of one stage in the order they
// were added. Every system names its stage (`static constexpr SystemStage kStage`), so the
// order is stated here once and holds whichever system a scene happens to make first.
enum class SystemStage {
  Input,      // takes the frame's pointer, keys and focus first: everything after reads them
  Overlay,    // lays out the screens and clicks their buttons, from the input's state
  Controls,   // the game's answers to the frame's keys and clicks (the pause)
  Audio,      // mixes what its output asks for, after the clicks and the pause, so that a
              // button's tap starts in this frame's mix
  Physics,    // the world steps, writes the bodies' poses and reports the contacts
  Poses,      // records what the step moved (the drawn poses), once the world has written it
  Animation,  // animators pose their rigs and raise their marks
  Particles,  // particles step after the animators, from where the posed objects now stand
  Camera,     // the camera, once everything it follows and frames has moved
  Record,     // a recording of the run last of all, once the frame's state is what it is
  Services,   // no frame work of their own (the renderer, the puppets' rests, the game's
              // published objects): kept by the scene for the others
};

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
  // When a reload is about to destroy every object: the last look at the load that ends.
  virtual void OnSceneClearing() {}
  // After a reload has destroyed every object, before the scene is built again; the clock
  // still reads the last load's time here and restarts at 0 after.
  virtual void OnSceneCleared() {}
};

}  // namespace engine
