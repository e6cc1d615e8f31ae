#include "game/player/PlayerController.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/CharacterController.h"
#include "engine/scene/Scene.h"
#include "game/common/Common.h"
#include "game/common/Extensions.h"
#include "game/common/GameServices.h"
#include "game/common/PlaySettings.h"
#include "game/common/Settings.h"
#include "game/generation/RunwayGenerator.h"
#include "game/player/PlayerInputController.h"

PlayerController* PlayerController::instance(const engine::Scene& scene) {
  return GameServices::Get<PlayerController>(scene);
}

void PlayerController::Fields(engine::FieldVisitor& v) {
  v("particleSystem", particleSystem);
  v("speedHand", speedHand, engine::Range{0.0f, 100.0f});
  v("speedLr", speedLr, engine::Range{0.0f, 100.0f});
  v("speedForward", speedForward, engine::Range{0.0f, 1000.0f});
  v("ani", ani);
  v("Stretcher", Stretcher);
  v("ctrl", ctrl);
  v("frontWall", frontWall);
  v("endWall", endWall);
  v("leftWall", leftWall);
  v("rightWall", rightWall);
}

void PlayerController::Awake() {
  GameServices::Of(scene()).Publish(*this);
  // Hidden until the opening drive shows it; its first frame waits for that.
  gameObject().SetActive(false);
}

void PlayerController::OnDestroy() {
  Unsubscribe();
  cacheInvoke.Kill();
  GameServices::Withdraw(scene(), *this);
}

void PlayerController::Unsubscribe() {
  if (PlayerInputController* input = PlayerInputController::instance(scene())) {
    input->hand.Remove(_handKey);
    input->beforeDown.Remove(_downKey);
    input->beforeUp.Remove(_upKey);
  }
}

void PlayerController::Start() {
  if (engine::ParticleSystem* effect = particleSystem.Get()) effect->Stop();
  if (PlayerInputController* input = PlayerInputController::instance(scene())) {
    _handKey = input->hand.Add([this](engine::Vector3 dis) { Move(dis); });
    _downKey = input->beforeDown.Add([this] { BeforeDown(); });
    _upKey = input->beforeUp.Add([this] { BeforeUp(); });
  } else {
    engine::Log::Error("PlayerController on \"" + gameObject().Name() +
                       "\": no PlayerInputController in the scene, so nothing steers the runner");
  }
  currentMap = RunwayGenerator::instance(scene());
  injureds.clear();
  for (const engine::Ref<engine::Animator>& animator : ani) {
    if (engine::Animator* a = animator.Get(); a && a->LayerCount() > 1) a->SetLayerWeight(1, 1.0f);
  }
}

float PlayerController::TrackWidth() const {
  const RunwayGenerator* map = currentMap.Get();
  return map ? map->runWayWide : RunwayGenerator().runWayWide;
}

void PlayerController::ShowOut() {
  gameObject().SetActive(true);
  speed = speedForward;
}

void PlayerController::Join(CarriedCasualty* person) {
  injureds.emplace_back(person);
  if (!person) return;
  if (person->_thrownOff) ++_recaught;
  person->_thrownOff = false;
  joined.Invoke(*person);
}

void PlayerController::Out(const CarriedCasualty* person) {
  const auto at = std::find_if(injureds.begin(), injureds.end(),
                               [person](const engine::Ref<CarriedCasualty>& p) { return p.Get() == person; });
  if (at == injureds.end()) return;
  CarriedCasualty* leaving = at->Get();
  injureds.erase(at);
  if (leaving) left.Invoke(*leaving);
}

void PlayerController::ThrowToSky() {
  int thrown = 0;
  while (!injureds.empty()) {
    const size_t before = injureds.size();
    // A throw takes its casualty's first entry, which is this one, off the list through Out.
    CarriedCasualty* person = injureds.front().Get();
    // Marked first, so that those who hear it leave hear that a throw took it.
    if (person) person->_thrownOff = true;
    if (person) person->thrownToSky.Invoke();
    if (injureds.size() == before) {
      if (person) person->_thrownOff = false;
      injureds.erase(injureds.begin());
    } else {
      ++thrown;
    }
  }
  _thrown += thrown;
  thrownOff.Invoke(thrown);
}

void PlayerController::GameTypeChange(bool run) {
  running = run;
  speed = run ? speedForward : 0.0f;
}

void PlayerController::Move(const engine::Vector3& dis) {
  if (!inputStart) return;
  const float w = TrackWidth();
  // The player's sensitivity scales the drag; at 1 (the default) the drag is as it came.
  Settings::Of(scene());  // made on first use, when it feeds its stored factor to the play settings
  const auto sensitivity = static_cast<float>(
      PlaySettings::Of(scene()).Get(PlaySettings::kSteeringSensitivity, 1.0));
  const float dragged = sensitivity == 1.0f ? dis.x : dis.x * sensitivity;
  moveDistance += Helper::Common::TouchMoveDistance(scene().screen(), dragged, w, speedHand);
  if (moveDistance >= w * 0.5f) {
    moveDistance = w * 0.5f;
  } else if (moveDistance < -w * 0.5f) {
    moveDistance = -w * 0.5f;
  }
}

void PlayerController::FixedUpdate() {
  if (!running) {
    // A runner that does not advance stands: without this its legs would keep the last
    // speed they were given, running on the spot behind the game-over screen.
    FeedAnimators(0.0f);
    return;
  }
  engine::Transform& t = transform();
  const float step = scene().time().deltaTime;
  const engine::Vector3 p = t.LocalPosition();
  const float z = p.z + speed * step;
  t.SetLocalPosition({p.x, p.y, z});

  const float w = TrackWidth();
  // The share of the remaining gap closed in this step: with speedLr 1 and a step of 0.02, a gap
  // of 2.0 shrinks by 0.04. The clamp prevents overshooting the target.
  const float k = std::clamp(speedLr * step, 0.0f, 1.0f);
  float x = p.x + (moveDistance - p.x) * k;
  // Near the edge the runner stops where it was rather than being put onto the limit.
  const float limit = w * 0.5f - kEdgeMargin;
  // At width 6 the limit is 2.7 while the target may be 3.0, so x halts just short of the limit. A
  // step back inward passes this test.
  if (x >= limit || x <= -limit) x = p.x;
  t.SetLocalPosition({x, p.y, z});

  Helper::Extensions::MoveRotate(t, {x, p.y, z}, {p.x, p.y, z}, speedLr * 10.0f, kMaxHeading,
                                 kHeadingMargin);
  FeedAnimators(speed / w * 0.5f);
}

void PlayerController::FeedAnimators(float idle) {
  for (const engine::Ref<engine::Animator>& animator : ani) {
    if (engine::Animator* a = animator.Get()) a->SetFloat(Idle, idle);
  }
}

void PlayerController::HitBack(float force, float time) {
  if (!(force > 0.0f)) {
    engine::Log::Error("PlayerController.HitBack: a force of " + std::to_string(force) +
                       " pushes nothing back (it must be above 0); ignored");
    return;
  }
  cacheInvoke.Kill();
  speed = -(speedForward * force);
  hitBack.Invoke();
  // A hit-back during a speed-up cancels the speed-up's return, which would have stopped
  // its effect: this return stops it instead, so the speed lines end with the push.
  cacheInvoke = Helper::Common::Invoke(*this, time / force, [this] {
    if (engine::ParticleSystem* effect = particleSystem.Get()) effect->Stop();
    speed = speedForward;
  });
}

void PlayerController::SpeedUp(float force, float time) {
  speed = speedForward * force;
  cacheInvoke.Kill();
  if (engine::ParticleSystem* effect = particleSystem.Get()) effect->Play();
  spedUp.Invoke();
  cacheInvoke = Helper::Common::Invoke(*this, time, [this] {
    if (engine::ParticleSystem* effect = particleSystem.Get()) effect->Stop();
    speed = speedForward;
  });
}
