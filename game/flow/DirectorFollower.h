#pragma once

#include <functional>

#include "engine/path/EndOfPathInstruction.h"
#include "engine/path/PathCreator.h"
#include "engine/scene/Behaviour.h"

// Drives its object along a path by distance, `speed` units a second while not paused,
// and calls `Callback` once when it reaches the end of a path read with Stop; then it
// removes itself, leaving the object where it stopped. The object stays upright: it faces
// along the path, pitched with it, but never rolls, whatever the path's normals say.
class DirectorFollower final : public engine::Behaviour {
  ENGINE_COMPONENT(DirectorFollower)

 public:
  engine::Ref<engine::PathCreator> pathCreator;  // none: the follower does nothing
  engine::EndOfPathInstruction endOfPathInstruction = engine::EndOfPathInstruction::Stop;
  bool pause = false;
  float speed = 5.0f;  // units of path a second
  float distanceTravelled = 0.0f;
  std::function<void()> Callback;

  // Puts the object at `distance` along the path, read with endOfPathInstruction.
  void PlaceAt(float distance);
  // The distance along the path of the point closest to where the object is now.
  void OnPathChanged();

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Ref<engine::PathCreator> _subscribed;
  int _pathKey = 0;
};
