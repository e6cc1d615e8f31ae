#pragma once

#include <span>
#include <string>

#include "engine/audio/SoundCue.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/IOperations.h"
#include "engine/scene/Object.h"

class DeathFollower;
class InjuredController;
class MapManager;
class ParticleController;
class PlayerController;

// The game's sounds that no engine event raises, each named in content beside the moment
// that plays it: the music of the start screen and of the run, the catch (its pitch
// stepping up with the pile), the hit-back, the speed-up, the splash, a casualty lost off
// the stretcher, each death, the ambulance's siren and engine through the opening drive,
// every button's tap, the finish's fanfare and a chime for each star earned. The cues that
// carry a vibration pattern also vibrate a phone.
//
// Content binds the runner's footfalls (marks of its run) to the operation "Footstep",
// which plays while the runner runs.
class GameSounds final : public engine::Behaviour, public engine::IOperations {
  ENGINE_COMPONENT(GameSounds)

 public:
  std::string menuMusic = "menu";
  std::string runMusic = "run";
  float musicFade = 1.5f;  // seconds one theme takes to give way to the other
  engine::Ref<engine::Transform> ambulance;  // where the siren and engine are heard from
  engine::SoundCue catchSound, hitBackSound, speedUpSound, splashSound, lostSound, deathSound,
      footstepSound, sirenSound, engineSound, tapSound, finishSound, starSound;
  float starDelay = 1.0f;     // seconds from the finish to the first star's chime
  float starInterval = 0.4f;  // seconds between the stars' chimes

  void Fields(engine::FieldVisitor& v) override;
  std::span<const engine::Operation> Operations() const override;

  void Footstep();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void GameTypeChange(bool running);

  engine::Ref<MapManager> _holder;
  engine::Ref<InjuredController> _catcher;
  engine::Ref<PlayerController> _runner;
  engine::Ref<ParticleController> _splash;
  engine::Ref<DeathFollower> _chaser;
  int _keys[9] = {0};
  bool _subscribed = false;
};
