#pragma once

#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"

namespace engine {

class Collider;
struct Collision;

// A component with per-frame logic. Besides the component hooks the scene calls:
//   Start        once, before the first Update in which it is active and enabled;
//   Update       every frame while active and enabled;
//   FixedUpdate  every physics step (0.02 s of game time) while active and enabled;
//   OnTriggerEnter / OnCollisionEnter  after the physics step in which a contact begins.
class Behaviour : public Component {
 public:
  // Starts a routine under a name; it runs at once up to its first wait. The routine ends
  // by itself, by StopRoutine with its name, or when this behaviour's object is
  // deactivated or destroyed.
  void StartRoutine(std::string name, Routine routine);
  void StopRoutine(std::string_view name);
  void StopAllRoutines();
  bool IsRoutineRunning(std::string_view name) const;

  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  // `other` is the collider that entered this one's trigger, or whose trigger this one's
  // collider entered. Valid for the call only.
  virtual void OnTriggerEnter(Collider& other) { (void)other; }
  // Two solid colliders began touching. Valid for the call only.
  virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }

  bool HasStarted() const { return _started; }

 private:
  friend class Scene;
  bool _started = false;
  bool _startQueued = false;
};

}  // namespace engine
