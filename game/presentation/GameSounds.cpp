/*
 * Ties sounds and music to events raised elsewhere in the scene. Start looks up the objects that
 * raise them, subscribes a handler to each one it finds and keeps the returned keys; OnDestroy
 * uses the same references and keys to unsubscribe. The run's start and end arrive through
 * `gameType`, which switches the music, while footsteps come in as a named operation and not as an
 * event.
 */
#include "game/presentation/GameSounds.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Overlay.h"
#include "game/casualties/DeathFollower.h"
#include "game/casualties/InjuredController.h"
#include "game/casualties/ParticleController.h"
#include "game/common/GamePause.h"
#include "game/common/Settings.h"
#include "game/flow/FinishCelebration.h"
#include "game/flow/MapManager.h"
#include "game/player/PlayerController.h"

namespace {

constexpr engine::Operation kOperations[] = {engine::Operation::Of<&GameSounds::Footstep>("Footstep")};

}  // namespace

void GameSounds::Fields(engine::FieldVisitor& v) {
  v("menuMusic", menuMusic);
  v("runMusic", runMusic);
  v("musicFade", musicFade, engine::Range{0, 10});
  v("ambulance", ambulance);
  v("catchSound", catchSound);
  v("hitBackSound", hitBackSound);
  v("speedUpSound", speedUpSound);
  v("splashSound", splashSound);
  v("lostSound", lostSound);
  v("deathSound", deathSound);
  v("footstepSound", footstepSound);
  v("sirenSound", sirenSound);
  v("engineSound", engineSound);
  v("tapSound", tapSound);
  v("finishSound", finishSound);
  v("tickSound", tickSound);
  v("starSound", starSound);
  v("missedStarSound", missedStarSound);
}

std::span<const engine::Operation> GameSounds::Operations() const { return kOperations; }

void GameSounds::Start() {
  engine::Scene& s = scene();
  Settings::Of(s);  // the player's volumes, before the first note
  engine::AudioSystem::Of(s).PlayMusic(menuMusic, musicFade);
  _holder = MapManager::instance(s);
  _runner = PlayerController::instance(s);
  _splash = ParticleController::instance(s);
  _chaser = DeathFollower::instance(s);
  if (PlayerController* runner = _runner.Get()) {
    // The catcher is looked up on the runner's own object, so without a runner there is no catch
    // sound either.
    _catcher = runner->gameObject().GetComponent<InjuredController>();
    // Each event has a fixed slot in `_keys`, and OnDestroy must remove it by the same index. The
    // handler uses `_runner` unchecked, counting on the runner to exist while its own event is
    // raised.
    _keys[1] = runner->hitBack.Add([this] { hitBackSound.Play(scene(), &_runner->transform()); });
    _keys[2] = runner->spedUp.Add([this] { speedUpSound.Play(scene(), &_runner->transform()); });
    _keys[3] = runner->left.Add([this](CarriedCasualty&) { lostSound.Play(scene(), &_runner->transform()); });
  }
  if (MapManager* holder = _holder.Get()) _keys[0] = holder->gameType.Add([this](bool on) { GameTypeChange(on); });
  if (InjuredController* catcher = _catcher.Get()) {
    // A pile of 1 plays at the base pitch, 5 at four steps up, and 13 or more at twelve.
    _keys[4] = catcher->caught.Add([this](int32_t pile) {
      // The pitch climbs an octave at most, however high the pile.
      catchSound.Play(scene(), &_catcher->transform(), static_cast<float>(std::min(pile - 1, 12)));
    });
  }
  if (ParticleController* splash = _splash.Get()) {
    // Played at the point the event carries, since the splash need not be where the controller's
    // object stands.
    _keys[5] = splash->splashed.Add([this](engine::Vector3 at) { splashSound.PlayAt(scene(), at); });
  }
  if (DeathFollower* chaser = _chaser.Get()) {
    // The position the event carries is ignored: the sound comes from the chaser itself.
    _keys[6] = chaser->died.Add([this](engine::Vector3) { deathSound.Play(scene(), &_chaser->transform()); });
  }
  if (FinishCelebration* finish = s.FindObjectOfType<FinishCelebration>()) {
    _finish = finish;
    _keys[9] = finish->counted.Add([this](int, int) { tickSound.Play(scene(), nullptr); });
    // The place also sets the pitch step, for earned and missed stars alike: index 2 plays two
    // steps up.
    _keys[10] = finish->starShown.Add([this](int index, bool earned) {
      (earned ? starSound : missedStarSound).Play(scene(), nullptr, static_cast<float>(index));
    });
  }
  // The handler captures this object, so it has to be removed before the object goes.
  _keys[7] = engine::Overlay::Of(s).clicked.Add([this](engine::UiButton&) { tapSound.Play(scene(), nullptr); });
  // The pause holds the effects and brings the music down; resuming brings both back.
  _keys[8] = GamePause::Of(s).changed.Add([this](bool paused) { engine::AudioSystem::Of(scene()).SetPaused(paused); });
  _subscribed = true;
}

void GameSounds::OnDestroy() {
  // If Start never ran, the keys are still their initial 0 and stand for no subscription made
  // here, so none may be removed.
  if (!_subscribed) return;
  // The overlay outlives the scene's objects; the others go with them, and may have gone.
  engine::Overlay::Of(scene()).clicked.Remove(_keys[7]);
  GamePause::Of(scene()).changed.Remove(_keys[8]);
  if (MapManager* holder = _holder.Get()) holder->gameType.Remove(_keys[0]);
  if (PlayerController* runner = _runner.Get()) {
    runner->hitBack.Remove(_keys[1]);
    runner->spedUp.Remove(_keys[2]);
    runner->left.Remove(_keys[3]);
  }
  if (InjuredController* catcher = _catcher.Get()) catcher->caught.Remove(_keys[4]);
  if (ParticleController* splash = _splash.Get()) splash->splashed.Remove(_keys[5]);
  if (DeathFollower* chaser = _chaser.Get()) chaser->died.Remove(_keys[6]);
  if (FinishCelebration* finish = _finish.Get()) {
    finish->counted.Remove(_keys[9]);
    finish->starShown.Remove(_keys[10]);
  }
}

void GameSounds::Footstep() {
  PlayerController* runner = _runner.Get();
  // A footfall mark can arrive while the runner is not advancing, so both the running flag and a
  // speed above zero are required.
  if (!runner || !runner->running || runner->Speed() <= 0.0f) return;
  footstepSound.Play(scene(), &runner->transform());
}

void GameSounds::GameTypeChange(bool running) {
  engine::Scene& s = scene();
  engine::AudioSystem& audio = engine::AudioSystem::Of(s);
  // True starts the run: its music replaces the menu's over `musicFade` seconds. False ends it,
  // with the fanfare and the menu music again.
  if (running) {
    audio.PlayMusic(runMusic, musicFade);
    const MapManager* holder = _holder.Get();
    // The drive is skipped in the holder's debug mode: no ambulance to hear.
    if (holder && !holder->debug) {
      sirenSound.Play(s, ambulance.Get());
      engineSound.Play(s, ambulance.Get());
    }
    return;
  }
  finishSound.Play(s, nullptr);
  audio.PlayMusic(menuMusic, musicFade);
}
