#include "game/casualties/InjuredPerson.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "game/casualties/DeathFollower.h"
#include "game/casualties/ICasualtyGroup.h"
#include "game/casualties/InjuredController.h"
#include "game/casualties/RagdollToggle.h"
#include "game/common/Common.h"
#include "game/common/GameServices.h"
#include "game/player/PlayerController.h"
#include "game/common/AnimatorExtend.h"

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

// The runner throws what it carries by a signal, since it sits below the casualty.
InjuredPerson::InjuredPerson() { thrownToSky.Add([this] { FireToSky(); }); }

void InjuredPerson::OnDestroy() { _cacheTween.Kill(); }

bool InjuredPerson::Carried() const {
  const PlayerController* runner = PlayerController::instance(scene());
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
  // Before the injured state plays, and before the first frame poses the bones, so that a
  // walking template made to lie starts sitting and its puppet is not pulled over.
  if ((type == InjuredType::Walking || type == InjuredType::Stomachache) && animator->HasParameter(Sitting)) {
    animator->SetFloat(Sitting, type == InjuredType::Stomachache ? 1.0f : 0.0f);
  }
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
  animator->Play(kInjuredState, kInjuredLayer, Helper::Common::RandomSeed(0.0f, 1.0f, GameServices::LevelRandom(scene())));
}

// The ground move and the death test stay in the casualty's own frame hook, each casualty
// once a frame in the scene's order, rather than in a pass of the chaser's over every
// casualty: the chaser only offers where it is, the casualty decides that it dies, and the
// frame's order of draws and deaths stays the one the levels were tuned with. The casualty
// sits above the chaser and the runner, so it calls down into both and nothing calls up.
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
  DeathFollower* chaser = DeathFollower::instance(scene());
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
  if (!PlayerController::instance(scene()) || Carried()) return;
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
  if (PlayerController* runner = PlayerController::instance(scene())) runner->Out(this);
  if (engine::Transform* root = parentBody.Get()) root->SetParent(nullptr, true);
}

void InjuredPerson::FireToSky() {
  if (!Carried()) return;
  _cacheTween.Kill();
  if (engine::CharacterController* controller = ctrl.Get()) controller->SetEnabled(false);
  OutStretcher();
  _cacheTween = Helper::Common::Invoke(*this, kThrowRelease, [this] {
    if (engine::Rigidbody* rig = bodyRig.Get()) rig->SetConstraints(engine::RigidbodyConstraints::None);
  });
  if (engine::Puppet* doll = puppet.Get()) {
    // One draw per muscle, in muscle order, shared by the up and the forward part.
    for (const engine::Muscle& muscle : doll->muscles) {
      const float r = Helper::Common::RandomSeed(minMaxForce.x, minMaxForce.y, GameServices::LevelRandom(scene()));
      if (engine::Rigidbody* rig = muscle.rigidbody.Get()) {
        rig->AddForce({0.0f, r + fireUpForce, r + fireForwardForce}, engine::ForceMode::VelocityChange);
      }
    }
  }
  Helper::Common::Invoke(*this, waitGetUp, [this] {
    if (engine::FallBehaviour* fall = fallBehaviour.Get()) fall->canEnd = true;
  });
}

void InjuredPerson::OnTriggerEnter(engine::Collider& other) {
  if (!catchLayer.Contains(other.gameObject().Layer())) return;
  Catch(other.transform());
}

void InjuredPerson::Catch(engine::Transform& parent) {
  engine::Transform* root = parentBody.Get();
  if (!root) return;
  _cacheTween.Kill();
  moveVelocity = engine::Vector3(0.0f);
  // Off the walking floor that carried it before it leaves that floor.
  if (engine::Transform* floor = root->Parent()) {
    if (ICasualtyGroup* crowd = floor->gameObject().GetComponent<ICasualtyGroup>()) crowd->Out(*root);
  }
  root->SetParent(&parent, true);
  InjuredController* burst = parent.gameObject().GetComponent<InjuredController>();
  const int32_t slot = burst ? burst->Join(root) : 0;
  const engine::Vector3 lp = root->LocalPosition();
  const PlayerController* runner = PlayerController::instance(scene());
  const int32_t n = runner ? runner->InjuredCount() : 0;
  if (burst) burst->caught.Invoke(n + slot + 1);
  if (engine::Puppet* doll = puppet.Get()) doll->SetMode(engine::PuppetMode::Disabled);
  AniLayer(InjuredAni::Fly);
  const float h = kStackStep * static_cast<float>(n) + fallingHeight + faillngDistance * static_cast<float>(slot);
  MoveToSky({-lp.x, h, -lp.z});
}

void InjuredPerson::MoveToSky(const engine::Vector3& localOffset) {
  engine::Transform* root = parentBody.Get();
  if (engine::CharacterController* controller = ctrl.Get()) {
    controller->Move(root->Position() + localOffset - transform().Position());
    controller->SetEnabled(false);
  }
  root->SetLocalPosition({0.0f, localOffset.y, 0.0f});
  transform().SetLocalPosition(engine::Vector3(0.0f));
  ReadyToFall(kDropDelay);
}

void InjuredPerson::ReadyToFall(float time) {
  engine::Transform* root = parentBody.Get();
  engine::Transform* parent = root ? root->Parent() : nullptr;
  InjuredController* burst = parent ? parent->gameObject().GetComponent<InjuredController>() : nullptr;
  // Caught by something that keeps no stack: it stays hanging in its flying pose.
  if (!burst) return;
  if (engine::FallBehaviour* fall = fallBehaviour.Get()) fall->canEnd = false;
  if (time < 0.0f) time = waitFalling;
  engine::Ref<InjuredController> stack = burst;
  // Not cancelled by anything: a throw in between leaves the casualty to drop and join.
  Helper::Common::Invoke(*this, time, [this, stack] {
    if (engine::Rigidbody* rig = bodyRig.Get()) {
      rig->SetConstraints(engine::RigidbodyConstraints::FreezePositionX | engine::RigidbodyConstraints::FreezePositionZ);
    }
    SetPuppet(true);
    if (InjuredController* s = stack.Get()) s->Remove(parentBody.Get());
    joinPlayer = true;
    if (PlayerController* runner = PlayerController::instance(scene())) runner->Join(this);
    StartRoutine(kFreeBody, FreeBody());
  });
}

engine::Routine InjuredPerson::FreeBody() {
  co_await engine::WaitForSeconds{kFreeBodyDelay};
  if (engine::Puppet* doll = puppet.Get()) {
    for (const engine::Muscle& muscle : doll->muscles) {
      if (engine::Rigidbody* rig = muscle.rigidbody.Get()) rig->SetVelocity(kDropVelocity);
    }
  }
}
