#pragma once

#include <cstdint>
#include <deque>
#include <span>

#include "engine/animation/Animator.h"
#include "engine/animation/StringToHash.h"
#include "engine/ragdoll/Puppet.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/scene/IOperations.h"
#include "engine/tween/Tween.h"

// The chaser. It runs behind the runner at `distance`, which shrinks by 0.25 units a
// second down to `minDistance` and grows by 0.5 a second while the runner is sped up (the
// chaser then also catches up three times slower); it stops when the runner is knocked
// back and waits until the runner is again more than `distance` ahead, and it stumbles for
// 0.4 seconds on what is on the `obstacle` layers. At the start of a game it strikes down
// the opening victim (GameStart). A casualty left lying that it passes dies and asks it
// for a skeleton, and it counts the dead in `DeathCount`. One per scene, in `instance`.
//
// Content binds the operation "Fall" (the opening victim sinks away and becomes the first
// skeleton) to an event; no code calls it.
class DeathFollower final : public engine::Behaviour, public engine::IOperations {
  ENGINE_COMPONENT(DeathFollower)

 public:
  static constexpr int32_t Reset = engine::StringToHash("Reset");
  static constexpr int32_t Attack = engine::StringToHash("Attack");
  static constexpr int32_t Victory = engine::StringToHash("Victory");
  // A float: 1 running, 0 standing, −1 stumbling.
  static constexpr int32_t Idle = engine::StringToHash("Idle");

  static constexpr float kCloseIn = 0.25f;   // units a second the distance shrinks
  static constexpr float kFallBack = 0.5f;   // units a second it grows while the runner is sped up
  static constexpr float kStumbleSeconds = 0.4f;
  static constexpr float kStrikeAt = 0.5f;   // of the attack, when the victim goes down
  static constexpr float kSinkDepth = -1.0f;  // the victim's local y when it has sunk
  static constexpr float kSinkSeconds = 0.3f;
  static constexpr float kSkeletonDelay = 1.2f;  // seconds from the sunk victim to its skeleton

  engine::Ref<engine::Transform> target;  // the runner
  float smooth = 25.0f;                  // catch-up rate, per second
  float distance = 5.0f;                 // units behind the target; changes during the run
  float minDistance = 2.0f;
  engine::LayerMask obstacle;
  engine::LayerMask puppet;  // content; nothing reads it
  engine::Ref<engine::Animator> ani;
  engine::Ref<engine::Puppet> victimPuppet;  // the opening victim's puppet
  engine::Ref<engine::Transform> injured;  // the opening victim
  engine::Ref<engine::GameObject> skeleton;  // the skeleton template
  float skeletonDistance = 1.0f;  // content; nothing reads it
  // How many skeletons trot behind the chaser at most: a new one sends the oldest away (it
  // is hidden, and still counted in DeathCount), so a crowd of them never buries the runner.
  int32_t shownSkeletons = 12;
  int32_t DeathCount = 0;
  float _distance = -1.0f;  // nothing reads it
  bool following = false;
  bool freeze = false;

  // The scene's one DeathFollower: the last to wake there publishes itself; null once it has gone.
  static DeathFollower* instance(const engine::Scene& scene);

  // The opening strike: the attack plays, the victim goes down half way through it, and
  // the chaser cheers when it has played out.
  void GameStart();
  // The opening victim sinks away; 1.2 seconds after it has gone, its skeleton is left
  // and counted. Once: later calls find the victim gone.
  void Fall();
  // Leaves a skeleton at `bornPosition`'s x and z (world space), following this chaser,
  // and counts a death.
  void CreateSkeleton(const engine::Vector3& bornPosition);
  // Each death counted, where it died.
  engine::Event<engine::Vector3> died;

  void Fields(engine::FieldVisitor& v) override;
  std::span<const engine::Operation> Operations() const override;

 protected:
  void Awake() override;
  void FixedUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnDestroy() override;

 private:
  void StartFollow();
  void FollowToTarget();

  bool _victimFalling = false;
  std::deque<engine::Ref<engine::GameObject>> _shown;  // the skeletons shown, oldest first
};
