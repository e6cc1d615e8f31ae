#pragma once

#include <cstdint>
#include <span>

#include "engine/animation/Animator.h"
#include "engine/animation/StringToHash.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ragdoll/FallBehaviour.h"
#include "engine/ragdoll/Puppet.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/IOperations.h"
#include "engine/scene/Routine.h"
#include "engine/tween/Tween.h"
#include "game/casualties/InjuredAni.h"
#include "game/casualties/InjuredType.h"
#include "game/player/CarriedCasualty.h"

class RagdollToggle;

// A casualty: one hierarchy made from a casualty template, whose root (`parentBody`) holds
// the object with this behaviour and its character controller `ctrl`, the animated model
// (`ani`) and the puppet whose main body is `body` (with its rigid body `bodyRig`). It has a
// kind (ChangeType), moves on the ground while it stands, shows the injured pose, gets up
// after a fall, and dies when it is not on the stretcher and its body drops below −10 or
// the chaser has passed it by more than 4 units: the chaser then leaves a skeleton and
// counts it, and the root goes inactive for good.
//
// A casualty is carried while its root's parent is the runner's own transform.
//
// Content binds the operations "Fall" (to the puppet losing its balance, and to the end of
// a fall, so that a casualty that lay limp comes back to life) and "PuppetEvt" (to the end
// of the puppet's fall); no code calls them.
class InjuredPerson final : public CarriedCasualty, public engine::IOperations {
  ENGINE_COMPONENT(InjuredPerson)

 public:
  static constexpr int32_t Idle = engine::StringToHash("Idle");  // float: the ground-speed blend
  static constexpr int32_t StandUpUp = engine::StringToHash("StandUpUp");      // trigger: up from the back
  static constexpr int32_t StandUpDown = engine::StringToHash("StandUpDown");  // trigger: up from the front
  static constexpr int32_t Reset = engine::StringToHash("Reset");  // trigger: back to the normal state
  // float: 1 shows the injured state's sitting clip, 0 its walking one; a controller
  // without it has one injured clip, whatever the kind
  static constexpr int32_t Sitting = engine::StringToHash("Sitting");
  static constexpr const char* kInjuredState = "Injured State";
  static constexpr int kFlyLayer = 3;
  static constexpr int kInjuredLayer = 4;
  static constexpr float kInjuredStateDelay = 0.1f;  // seconds after ChangeType
  static constexpr float kFallRecoverDelay = 0.2f;   // seconds after Fall
  static constexpr float kDeathDepth = -10.0f;       // world y below which a body is lost
  static constexpr float kDeathBehind = -4.0f;       // z behind the chaser past which it dies
  static constexpr const char* kStaticTag = "Static";
  static constexpr float kThrowRelease = 0.15f;  // seconds after a throw until the body is free
  static constexpr float kDropDelay = 0.05f;     // seconds a caught casualty hangs before the drop
  static constexpr float kStackStep = 0.1f;      // units higher per casualty already on the stretcher
  static constexpr float kFreeBodyDelay = 0.1f;  // seconds after the drop until the body is pushed down
  // The dropped body's muscles are set moving down at a third of the gravity's pull, as
  // units per second, so that the limp body falls promptly.
  static constexpr engine::Vector3 kDropVelocity{0.0f, -9.81f / 3.0f, 0.0f};
  static constexpr const char* kFreeBody = "FreeBody";

  engine::Ref<RagdollToggle> ragdoll;  // content; nothing reads it
  engine::Ref<engine::Transform> parentBody;  // the root
  engine::Ref<engine::Animator> ani;
  engine::Ref<engine::Puppet> puppet;  // its state and mode are switched, its muscles pushed
  InjuredType type = InjuredType::None;
  engine::LayerMask catchLayer;
  engine::Ref<engine::Transform> body;    // the puppet's main body; its pitch picks the get-up
  engine::Ref<engine::Rigidbody> bodyRig;  // its rigid body; where it is decides the death test
  engine::Ref<engine::Transform> puppetRoot;  // content; nothing reads it
  engine::Ref<engine::CharacterController> ctrl;  // enabled: standing, moving and catchable
  engine::Ref<engine::FallBehaviour> fallBehaviour;  // its can-end flag is switched
  float waitFalling = 0.5f;       // seconds before the drop onto the stretcher, by default
  float fallingHeight = 1.0f;     // units above the stretcher it drops from
  float faillngDistance = 0.5f;   // units higher per stack slot
  float waitGetUp = 0.4f;         // seconds off the stretcher before the fall may end
  float fireUpForce = 15.0f;      // upward velocity change when thrown
  float fireForwardForce = 15.0f;  // forward velocity change when thrown
  engine::Vector2 minMaxForce{0.0f};  // range of the random addition to a throw
  engine::Vector3 MoveVelocity{0.0f};  // the kind's ground velocity, units per second, world axes

  engine::Vector3 moveVelocity{0.0f};  // what each frame applies: MoveVelocity, zeroed by a catch
  bool joinPlayer = false;  // on the runner's list, from the drop until it touches the floor
  engine::Tween _cacheTween;  // the one cancellable pending call

  // Gives the casualty its kind (None keeps the kind and sets it up again) with `speed` as
  // a walker's forward speed. Without an animator only the kind is kept.
  void ChangeType(InjuredType newType = InjuredType::None, float speed = 0.0f);
  // The puppet lost its balance (or its fall ended): unless carried, it comes back to life,
  // animated, 0.2 s later.
  void Fall();
  // The puppet's fall has ended: unless carried, the casualty gets up (from its back or its
  // front, as its body lies) and stands, moves and can be caught again.
  void PuppetEvt();
  // The body touched the floor after the stretcher (or a throw): it leaves the stretcher,
  // and its fall may end waitGetUp seconds later.
  void OutFloor();

  // Throws a carried casualty off the stretcher: off the runner's list and unparented, every
  // muscle flung up by fireUpForce and forward by fireForwardForce (plus one draw from the
  // level's generator in minMaxForce per muscle), free to move 0.15 s later, and its fall
  // may end waitGetUp seconds later. Nothing for a casualty that is not carried.
  void FireToSky();

  // Its root's parent is the runner's transform.
  bool Carried() const;


  void Fields(engine::FieldVisitor& v) override;
  std::span<const engine::Operation> Operations() const override;

  InjuredPerson();

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  // The catch: a collider on one of catchLayer's layers (the runner's catch trigger) touched
  // the standing casualty.
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  // Caught by the object `parent` (the runner): onto it, given its stack slot, lifted
  // straight above it in the flying pose and dropped 0.05 s later.
  void Catch(engine::Transform& parent);
  // Hangs the casualty localOffset.y above its new parent's origin.
  void MoveToSky(const engine::Vector3& localOffset);
  // After `time` seconds (waitFalling when negative) the casualty goes limp, held so that
  // it only falls straight down onto the stack, and joins the runner's list.
  void ReadyToFall(float time = -1.0f);
  // Pushes the limp body's muscles downward 0.1 s after the drop.
  engine::Routine FreeBody();
  void AniLayer(InjuredAni aniType);
  void PlayInjuredState();
  void SetPuppet(bool active);
  void SetDeadth();
  void OutStretcher();

  bool _typeSet = false;  // ChangeType has set the kind up
};
