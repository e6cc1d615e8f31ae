#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/tween/Tween.h"

namespace engine {
class VirtualCamera;
}
class DirectorFollower;

// The opening drive. When a game starts, the follower drives along the opening path while
// the ambulance slides in (its local x to 0, from 1 s to 1.5 s), the runner is shown, and
// the ambulance slides out again (to −15, from 1.8 s to 2.3 s); when the follower reaches
// the end of its path, RunNext hands the game to the runner. With the game-state holder's
// `debug` set the runner is shown and handed the game at once. When the game ends, the
// runner stops.
class DirectorController final : public engine::Behaviour {
  ENGINE_COMPONENT(DirectorController)

 public:
  static constexpr float kAmbulanceInDelay = 1.0f;   // seconds after the start
  static constexpr float kAmbulanceInTime = 0.5f;
  static constexpr float kAmbulanceOutDelay = 0.3f;  // seconds after it is in
  static constexpr float kAmbulanceOutTime = 0.5f;
  static constexpr float kAmbulanceOutX = -15.0f;    // local x, off the track
  static constexpr float kRunDelay = 0.2f;           // from the hand-over until the runner runs

  engine::Ref<DirectorFollower> follower;
  engine::Ref<engine::VirtualCamera> camera;
  engine::Ref<engine::Transform> cameraFollower;  // followed and looked at once the runner runs
  engine::Ref<engine::Transform> ambulance;

  void GameTypeChange(bool started);
  // Hands the game to the runner: the camera takes the runner's target, the chaser
  // starts and the runner runs 0.2 s later. Once a game: a second call (the follower's
  // end in debug mode, after the debug hand-over) does nothing, so it can neither undo a
  // hazard's speed nor restart the chaser.
  void RunNext();
  bool HandedOver() const { return _handedOver; }

  void Fields(engine::FieldVisitor& v) override;

 protected:
  // Reports a drive that could never hand over: a follower without a path, or one that
  // loops or reverses at the end.
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  int _gameTypeKey = 0;
  bool _subscribed = false;
  bool _handedOver = false;
  engine::Tween _slide;
  engine::Tween _run;
};
