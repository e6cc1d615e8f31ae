/*
 * Runs the opening of a level, from the game's start signal to the moment the runner may run.
 * Start holds the follower paused and subscribes to MapManager's gameType; the signal then
 * releases the follower and slides the ambulance in, which brings the runner out. The follower's
 * Callback leads to RunNext, which hands over the camera, starts the chaser and, after a delay,
 * sets the runner going.
 */
#include "game/flow/DirectorController.h"

#include <string>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Log.h"
#include "engine/scene/TransformTweens.h"
#include "game/casualties/DeathFollower.h"
#include "game/common/Common.h"
#include "game/flow/DirectorFollower.h"
#include "game/flow/MapManager.h"
#include "game/player/PlayerController.h"

void DirectorController::Fields(engine::FieldVisitor& v) {
  v("follower", follower, engine::Required{});
  v("camera", camera);
  v("cameraFollower", cameraFollower);
  v("ambulance", ambulance);
}

// Only reports a badly set up follower; nothing is corrected, and Start wires it up regardless.
void DirectorController::Awake() {
  const DirectorFollower* f = follower.Get();
  if (!f) return;
  const std::string where = "DirectorController on \"" + gameObject().Name() + "\": field \"follower\": ";
  if (!f->pathCreator) {
    engine::Log::Error(where + "the follower has no pathCreator, so the drive never ends and the runner never runs");
  } else if (f->endOfPathInstruction != engine::EndOfPathInstruction::Stop) {
    engine::Log::Error(where + "the follower's endOfPathInstruction must be Stop: a drive that loops or "
                       "reverses never ends, and the runner never runs");
  }
}

void DirectorController::Start() {
  if (DirectorFollower* f = follower.Get()) {
    f->Callback = [this] { RunNext(); };
    // The drive waits at distance zero until GameTypeChange releases it.
    f->pause = true;
    f->distanceTravelled = 0.0f;
  }
  if (MapManager* holder = MapManager::instance(scene())) {
    _gameTypeKey = holder->gameType.Add([this](bool started) { GameTypeChange(started); });
    _subscribed = true;
  }
}

void DirectorController::OnDestroy() {
  // The key means something only if Start found a holder to subscribe to, hence the flag beside
  // the null check.
  if (MapManager* holder = MapManager::instance(scene()); holder && _subscribed) {
    holder->gameType.Remove(_gameTypeKey);
  }
}

void DirectorController::GameTypeChange(bool started) {
  PlayerController* runner = PlayerController::instance(scene());
  // The director decides when the runner runs; the runner sets its own state.
  if (!started) {
    if (runner) runner->GameTypeChange(false);
    return;
  }
  if (DirectorFollower* f = follower.Get()) f->pause = false;
  const MapManager* holder = MapManager::instance(scene());
  // Debug skips the wait for the drive: the runner comes out and the handover begins at once, with
  // no ambulance slide.
  if (holder && holder->debug) {
    if (runner) runner->ShowOut();
    RunNext();
    return;
  }
  engine::Transform* car = ambulance.Get();
  if (!car) {
    // Nothing to slide: the runner comes out when the ambulance would have stopped.
    Helper::Common::Invoke(*this, kAmbulanceInDelay + kAmbulanceInTime, [this] {
      if (PlayerController* r = PlayerController::instance(scene())) r->ShowOut();
    });
    return;
  }
  _slide = engine::TweenLocalX(*this, *car, 0.0f, kAmbulanceInTime).SetDelay(kAmbulanceInDelay);
  // The runner is looked up again when the slide ends, since it may have gone by then. The drive
  // out is created only here, so its delay counts from the ambulance's arrival.
  _slide.OnComplete([this] {
    if (PlayerController* r = PlayerController::instance(scene())) r->ShowOut();
    if (engine::Transform* c = ambulance.Get()) {
      _slide = engine::TweenLocalX(*this, *c, kAmbulanceOutX, kAmbulanceOutTime).SetDelay(kAmbulanceOutDelay);
    }
  });
}

void DirectorController::RunNext() {
  // Debug calls this directly although the follower was released too, so its Callback can still
  // arrive later; only the first call does the handover.
  if (_handedOver) return;
  _handedOver = true;
  engine::Log::Info("Run next");
  if (engine::VirtualCamera* vcam = camera.Get()) {
    vcam->SetFollow(cameraFollower.Get());
    vcam->SetLookAt(cameraFollower.Get());
  }
  // The chaser starts at the handover itself, while the runner follows kRunDelay later.
  if (DeathFollower* chaser = DeathFollower::instance(scene())) chaser->GameStart();
  _run = Helper::Common::Invoke(*this, kRunDelay, [this] {
    // A game that ended meanwhile keeps its runner stopped.
    const MapManager* holder = MapManager::instance(scene());
    // Without a MapManager there is no running state to ask, so the runner is started anyway.
    if (holder && !holder->running) return;
    if (PlayerController* r = PlayerController::instance(scene())) r->GameTypeChange(true);
  });
}
