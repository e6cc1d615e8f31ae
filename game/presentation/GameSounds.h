#pragma once

#include <span>
#include <string>

#include "engine/audio/SoundCue.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/IOperations.h"
#include "engine/scene/Object.h"

class DeathFollower;
class FinishCelebration;
class InjuredController;
class MapManager;
class ParticleController;
class PlayerController;

// The game's sounds that no engine event raises, each named in content beside the moment
// that plays it: the music of the start screen and of the run, the catch (its pitch
// stepping up with the pile), the hit-back, the speed-up, the splash, a casualty lost off
// the stretcher, each death, the ambulance's siren and engine through the opening drive,
// every button's tap, the finish's fanfare, and over the game-over card the ticks of its
// count-up and a chime as each star appears (rising through the earned ones, a duller
// note for a missed one), so a tap that shows the card's end at once sounds it at once.
// The cues that carry a vibration pattern also vibrate a phone.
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
      footstepSound, sirenSound, engineSound, tapSound, finishSound;
  // Over the game-over card: a count shown changed (the sound's own rate keeps it a tick);
  // a star appeared, earned (pitched by its place) or missed.
  engine::SoundCue tickSound, starSound, missedStarSound;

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
  engine::Ref<FinishCelebration> _finish;
  int _keys[11] = {0};
  bool _subscribed = false;
};
