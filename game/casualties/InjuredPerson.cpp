#include "game/casualties/InjuredPerson.h"

#include "engine/scene/Scene.h"
#include "game/casualties/DeathFollower.h"
#include "game/casualties/RagdollToggle.h"
#include "game/common/Common.h"
#include "game/player/PlayerController.h"
#include "game/presentation/AnimatorExtend.h"

void InjuredPerson::Fields(engine::FieldVisitor& v) {
  v("ragdoll", ragdoll);
  v("parentBody", parentBody, engine::Required{});
  v("ani", ani);
  v("puppet", puppet);
  v("type", type);
  v("catchLayer", catchLayer);
  v("body", body);
  v("bodyRig", bodyRig);
  v("puppetRoot", puppetRoot);
  v("ctrl", ctrl, engine::Required{});
  v("fallBehaviour", fallBehaviour);
  v("waitFalling", waitFalling, engine::Range{0.0f, 60.0f});
  v("fallingHeight", fallingHeight, engine::Range{0.0f, 100.0f});
  v("faillngDistance", faillngDistance, engine::Range{0.0f, 100.0f});
  v("waitGetUp", waitGetUp, engine::Range{0.0f, 60.0f});
  v("fireUpForce", fireUpForce, engine::Range{-1000.0f, 1000.0f});
  v("fireForwardForce", fireForwardForce, engine::Range{-1000.0f, 1000.0f});
  v("minMaxForce", minMaxForce, engine::Range{-1000.0f, 1000.0f});
  v("MoveVelocity", MoveVelocity, engine::Range{-100.0f, 100.0f});
}

std::span<const engine::Operation> InjuredPerson::Operations() const {
  static constexpr engine::Operation kOperations[] = {
      engine::Operation::Of<&InjuredPerson::Fall>("Fall"),
      engine::Operation::Of<&InjuredPerson::PuppetEvt>("PuppetEvt")};
  return kOperations;
}

void InjuredPerson::OnDestroy() { _cacheTween.Kill(); }

bool InjuredPerson::Carried() const {
  const PlayerController* runner = PlayerController::instance.Get();
  const engine::Transform* root = parentBody.Get();
  return runner && root && root->Parent() == &runner->transform();
}

void InjuredPerson::Start() {
  moveVelocity = MoveVelocity;
  AniLayer(InjuredAni::Injured);
  // A kind that content gave the casualty is set up as a walking floor sets up the kind it
  // gives: the injured loop from its own phase, a sitter facing along the track.
  if (type != InjuredType::None && !_typeSet) ChangeType(InjuredType::None, MoveVelocity.z);
  // The bones take the animated pose now, before the puppet's bodies take their places in
  // the first physics step: a sitter's body starts sitting and a walker's striding, rather
  // than standing at rest and being knocked over by the pose it is pulled into.
  engine::Animator* animator = ani.Get();
  const engine::CharacterController* controller = ctrl.Get();
  if (animator && animator->IsActiveAndEnabled()) {
    if (controller && controller->IsEnabled()) animator->SetFloat(Idle, 2.0f * moveVelocity.z);
    animator->Step(0.0f);
  }
}

void InjuredPerson::AniLayer(InjuredAni aniType) {
  engine::Animator* animator = ani.Get();
  if (!animator) return;
  animator->SetLayerWeight(kFlyLayer, aniType == InjuredAni::Fly ? 1.0f : 0.0f);
  animator->SetLayerWeight(kInjuredLayer, aniType == InjuredAni::Injured ? 1.0f : 0.0f);
}

void InjuredPerson::ChangeType(InjuredType newType, float speed) {
  if (newType != InjuredType::None) type = newType;
  engine::Animator* animator = ani.Get();
  if (!animator) return;
  _typeSet = true;
  switch (type) {
    case InjuredType::Walking:
      MoveVelocity = {0.0f, 0.0f, speed};
      Helper::Common::Invoke(*this, kInjuredStateDelay, [this] { PlayInjuredState(); });
      break;
    case InjuredType::Car:
      MoveVelocity = engine::Vector3(0.0f);
      animator->SetFloat(Idle, 0.0f);
      break;
    case InjuredType::Stomachache:
      MoveVelocity = engine::Vector3(0.0f);
      transform().SetRotation(engine::math::Identity());
      animator->SetFloat(Idle, 0.0f);
      Helper::Common::Invoke(*this, kInjuredStateDelay, [this] { PlayInjuredState(); });
      break;
    case InjuredType::None:
      break;
  }
  moveVelocity = MoveVelocity;
}

void InjuredPerson::PlayInjuredState() {
  engine::Animator* animator = ani.Get();
  if (!animator) return;
  // From the level's generator, so that the phases follow the level's seed.
  animator->Play(kInjuredState, kInjuredLayer, Helper::Common::RandomSeed(0.0f, 1.0f));
}

void InjuredPerson::Update() {
  if (engine::CharacterController* controller = ctrl.Get(); controller && controller->IsEnabled()) {
    if (engine::Animator* animator = ani.Get()) animator->SetFloat(Idle, 2.0f * moveVelocity.z);
    // A puppet that is off its feet lies where it fell: its bodies hang below the
    // controller's object, so moving that would drag them along the ground.
    const engine::Puppet* doll = puppet.Get();
    if (!doll || doll->IsBalanced()) controller->Move(moveVelocity * scene().time().deltaTime);
  }
  const engine::Transform* root = parentBody.Get();
  if (root && !Carried() && !root->gameObject().CompareTag(kStaticTag)) SetDeadth();
}

void InjuredPerson::SetDeadth() {
  engine::Transform* root = parentBody.Get();
  DeathFollower* chaser = DeathFollower::instance.Get();
  if (!root || !chaser || !root->gameObject().ActiveSelf()) return;
  const float zc = chaser->transform().Position().z;
  const engine::Transform* lying = bodyRig ? &bodyRig->transform() : body ? body.Get() : root;
  const engine::Vector3 p = lying->Position();
  if (p.y < kDeathDepth || p.z - zc < kDeathBehind) {
    chaser->CreateSkeleton(root->Position());
    root->gameObject().SetActive(false);
  }
}

void InjuredPerson::Fall() {
  if (!PlayerController::instance || Carried()) return;
  // Not cancelled by anything, a catch in between included.
  Helper::Common::Invoke(*this, kFallRecoverDelay, [this] { SetPuppet(false); });
}

void InjuredPerson::PuppetEvt() {
  if (Carried()) return;
  AniLayer(InjuredAni::Injured);
  // Lying on its back the body's pitch reads past 180 degrees.
  const float pitch = body ? body->EulerAngles().x : 0.0f;
  const int32_t standUp = pitch - 180.0f > 0.0f ? StandUpUp : StandUpDown;
  if (engine::CharacterController* controller = ctrl.Get()) controller->SetEnabled(true);
  engine::Animator* animator = ani.Get();
  if (!animator) return;
  AnimatorExtend::SetTrigger(
      *animator, standUp,
      [this, standUp] {
        if (engine::Animator* a = ani.Get()) {
          a->SetTrigger(Reset);
          a->ResetTrigger(standUp);
        }
      },
      0);
}

void InjuredPerson::SetPuppet(bool active) {
  if (engine::Animator* animator = ani.Get()) animator->SetEnabled(!active);
  if (engine::Puppet* p = puppet.Get()) p->SetState(active ? engine::PuppetState::Dead : engine::PuppetState::Alive);
}

void InjuredPerson::OutFloor() {
  if (!joinPlayer) return;
  joinPlayer = false;
  if (engine::CharacterController* controller = ctrl.Get()) controller->SetEnabled(false);
  OutStretcher();
  Helper::Common::Invoke(*this, waitGetUp, [this] {
    if (engine::FallBehaviour* fall = fallBehaviour.Get()) fall->canEnd = true;
  });
}

void InjuredPerson::OutStretcher() {
  if (engine::Rigidbody* rig = bodyRig.Get()) rig->SetConstraints(engine::RigidbodyConstraints::None);
  if (PlayerController* runner = PlayerController::instance.Get()) runner->Out(this);
  if (engine::Transform* root = parentBody.Get()) root->SetParent(nullptr, true);
}
