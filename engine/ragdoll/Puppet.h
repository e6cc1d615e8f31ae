#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/FieldIssues.h"
#include "engine/animation/Rig.h"
#include "engine/core/Math.h"
#include "engine/ragdoll/Muscle.h"
#include "engine/ragdoll/PuppetMode.h"
#include "engine/ragdoll/PuppetState.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/scene/EventHandler.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/IOperations.h"

namespace engine {

class PuppetWorld;

// How far a puppet's bodies are from the pose they follow: the largest distance of a
// muscle's centre of mass from where the pose puts it (metres) and the largest angle of a
// muscle's rotation from the pose's (degrees).
struct PoseError {
  float position = 0.0f;
  float angle = 0.0f;
};

// An active ragdoll over a rig: the rig's bones listed in `muscles` carry rigid bodies
// (authored on the bone objects, with colliders on them and their children) that the
// puppet joins with the rig's joint limits, a hinge or a cone-twist to each muscle's parent.
//
// Its state and mode (see PuppetState, PuppetMode) say what the bodies do:
//   - alive and active: each joint's motor turns its muscle toward the animator's pose with
//     up to muscleStrength × the muscle's strength, and every body is pulled toward where
//     the pose puts it, holding its own weight, with its share (by mass) of pinStrength.
//     When a body is knocked more than knockOutDistance from the pose, the puppet loses its
//     balance (`lostBalance`): the pull lets go and the muscles only resist being turned,
//     with fallenStrength of their strength (none by default), so the body falls and
//     settles; once still it sleeps (restSpeed, restSpin, restTime). It stays down
//     until something makes it regain its balance (its FallBehaviour, once the fall has
//     ended, or RegainBalance). Getting up moves `getUpRoot` under the body, turned to its
//     heading, so that the get-up animation starts where the body lies, and brings the
//     strength back over regainTime.
//   - dead: the motors are off and the body is limp; once still it sleeps. A dead puppet
//     needs its bodies, so dying makes the mode active (a mode set afterwards is kept).
//   - frozen: the bodies become kinematic where they are and sleep; the animation no
//     longer moves the bones.
//   - kinematic: the animator poses the bones and the bodies follow them exactly.
//   - disabled: no bodies in the world; the animator poses the bones.
// While the bodies are dynamic the animator leaves the bones alone (Animator::
// SetWritesBones) and physics poses them, so whatever is drawn on the bones shows the
// bodies.
//
// The bodies of one puppet pass through one another (one collision group): the animation's
// poses may cross its limbs. They meet everything else, other puppets' bodies included.
//
// A puppet that is alive and balanced, active or kinematic, and farther than
// activeDistance (when above zero) from the scene's puppet focus (PuppetWorld::SetFocus,
// or a PuppetFocus component on the runner) runs on its animation only: its bodies leave
// the world until it comes back within 90% of that distance. Dead, fallen and frozen
// puppets keep their bodies, which sleep once at rest.
//
// The joints take their rest with the bones at the rig's rest pose, before the puppet's
// first physics step (and again after its object was deactivated), so the rig's limits
// hold whatever the pose then is. Authored joints on the muscles' objects are used as they
// are; the puppet makes the missing ones.
//
// Events, each raised from the physics step or the call that caused it; handlers may
// change the puppet. Code adds listeners to the Event members (or finds them by name with
// FindEvent); content names handlers, objects and their operations, in the fields "on" +
// the event's name, called after the code's listeners:
//   lostBalance / onLostBalance          an alive puppet was knocked over (or LoseBalance);
//   regainedBalance / onRegainedBalance  it is getting up again (RegainBalance, or alive again);
//   died / onDied                        its state became dead.
// Operations content may bind to other components' events: "Die", "Revive", "Freeze",
// "LoseBalance", "RegainBalance", "SetModeActive", "SetModeKinematic", "SetModeDisabled".
class Puppet final : public Behaviour, public IOperations {
  ENGINE_COMPONENT(Puppet)

 public:
  Ref<Animator> animator;  // none: the first Animator on this object or below it
  Ref<Rig> rig;            // none: the animator's rig, else the first Rig on this object or below
  std::vector<Muscle> muscles;  // parents before children; the first is the root (the hips)
  // Moved along the ground under the body when the puppet gets up (the object that carries
  // the animated character and its controller); none: nothing moves.
  Ref<Transform> getUpRoot;
  float muscleStrength = 500.0f;  // newton metres a muscle of strength 1 may turn with
  float pinStrength = 3000.0f;    // newtons: the most the bodies are pulled toward the pose, in all
  float pinFrequency = 5.0f;      // hertz: how briskly the pull follows (critically damped)
  float knockOutDistance = 0.4f;  // metres a muscle may be pushed off the pose
  float fallenStrength = 0.0f;    // share of the strength that resists turning while it is down
  float regainTime = 0.6f;        // seconds over which getting up brings the strength back
  float activeDistance = 0.0f;    // metres from the focus beyond which it runs on animation only; 0: never
  // Down (dead or fallen), the body rests once every body has moved slower than restSpeed
  // and turned slower than restSpin for restTime, or has stayed within restDistance of
  // where it was (in the puppet's own frame, so a pile carried on a stretcher counts its
  // moves on the stretcher) for restTime: a ragdoll at its joints' limits on a pile
  // trembles in place faster than restSpeed. Its bodies are then put to sleep.
  float restSpeed = 0.15f;    // metres per second
  float restSpin = 2.0f;      // radians per second
  float restDistance = 0.05f;  // metres; 0: speeds alone
  float restTime = 0.5f;      // seconds

  std::vector<EventHandler> onLostBalance;
  std::vector<EventHandler> onRegainedBalance;
  std::vector<EventHandler> onDied;

  static constexpr std::string_view kEventNames[] = {"lostBalance", "regainedBalance", "died"};
  Event<> lostBalance;
  Event<> regainedBalance;
  Event<> died;
  // The event of that name (kEventNames); null for any other name.
  Event<>* FindEvent(std::string_view name);

  PuppetState State() const { return _state; }
  void SetState(PuppetState state);
  PuppetMode Mode() const { return _mode; }
  void SetMode(PuppetMode mode);
  // The same, as content's operations.
  void Die() { SetState(PuppetState::Dead); }
  void Revive() { SetState(PuppetState::Alive); }
  void Freeze() { SetState(PuppetState::Frozen); }
  void SetModeActive() { SetMode(PuppetMode::Active); }
  void SetModeKinematic() { SetMode(PuppetMode::Kinematic); }
  void SetModeDisabled() { SetMode(PuppetMode::Disabled); }

  // Alive and standing (or getting up); false while it is down after losing its balance,
  // and whenever it is not alive.
  bool IsBalanced() const { return _state == PuppetState::Alive && _balanced; }
  // Knocks an alive, balanced puppet over now.
  void LoseBalance();
  // Gets an alive puppet that is down up again: from the next frame's pose (so that a
  // get-up animation chosen now is the one it follows) the root is moved under the body
  // and the strength comes back over regainTime.
  void RegainBalance();

  // The bodies are in the world now (false on animation only, disabled, or before the
  // first step).
  bool HasBodies() const { return _bodies != Bodies::Out; }
  // Alive, balanced and far from the focus: on animation only, whatever its mode.
  bool IsAnimationOnly() const { return _culled; }
  // Down and still (see restSpeed): its bodies sleep until something moves them.
  bool IsResting() const { return _stillTime >= restTime; }
  // Seconds the body has kept still while down.
  float StillTime() const { return _stillTime; }
  // The largest error of the bodies to the pose the animator gives now (zero without bodies).
  PoseError Error() const;
  // The sum of the muscles' masses, kilograms.
  float TotalMass() const { return _totalMass; }

  Rig* BoundRig() const { return _rig.Get(); }
  Animator* BoundAnimator() const { return _animator.Get(); }

  std::span<const Operation> Operations() const override;

  // Reports what the fields' own rules cannot say: no rig, a muscle whose bone is not one of
  // the rig's or carries no Rigidbody or no collider, a bone listed twice, a muscle listed
  // before its parent or whose parent bone is no muscle, a rig bone with a Rigidbody that is
  // no muscle, a muscle below the first without a joint in the rig.
  void Check(const FieldIssues& issues) const;

  // "animator", "rig", "muscles", "getUpRoot", "state", "mode", "muscleStrength",
  // "pinStrength", "pinFrequency", "knockOutDistance", "fallenStrength",
  // "regainTime", "activeDistance", "restSpeed", "restSpin", "restDistance", "restTime", "onLostBalance",
  // "onRegainedBalance", "onDied".
  void Fields(FieldVisitor& visitor) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void FixedUpdate() override;

 private:
  friend class PuppetWorld;
  enum class Bodies { Out, Kinematic, Dynamic };
  struct Target {
    Vector3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 scale{1.0f};  // the bone's own lossy scale, which its children's places take
  };
  // A muscle's bone as it is now (which code may have moved since the world last saw its
  // body), and where its body's centre of mass is now and where the pose puts it.
  struct Pose {
    Vector3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 scale{1.0f};
    Vector3 centre{0.0f};
    Vector3 targetCentre{0.0f};
  };

  void Bind();
  // Raises an event to code's listeners, then (unless one destroyed the puppet) to
  // content's handlers.
  void Raise(Event<>& event, const std::vector<EventHandler>& handlers);
  void MakeJoints();
  Bodies WantedBodies() const;
  // Brings the bodies and the animator's hold on the bones in line with the state, the
  // mode and the culling.
  void ApplyBodies();
  void SetBodies(Bodies bodies);
  // The muscles' targets (world poses of their bones) from the animator's pose.
  void ComputeTargets() const;
  // The muscles' Poses, per muscle, from the targets computed last.
  void ComputePoses() const;
  void Drive(float dt);
  void Pin(float weight, float dt);
  void SetMotors(bool enabled, float weight);
  void CheckBalance();
  void Reach();
  void UpdateCulling();
  void UpdateRest(float dt);
  void AlignRootToBody();
  void RebuildBodiesAtBones();
  float RampWeight() const;
  // PuppetWorld: the joints' rest with the bones at the rig's rest pose.
  void PoseRestForJoints();
  void RestoreAfterRest();
  bool _restTaken = false;
  std::vector<BonePose> _savedPose;

  PuppetState _state = PuppetState::Alive;
  PuppetMode _mode = PuppetMode::Active;
  Ref<Animator> _animator;
  Ref<Rig> _rig;
  Bodies _bodies = Bodies::Out;
  bool _bound = false;
  bool _balanced = true;
  bool _culled = false;
  bool _regainPending = false;
  int64_t _regainFrame = 0;
  float _rampTime = -1.0f;  // seconds into getting up; negative: at full strength
  // Seconds since it began coming into its pose (getting up, or taking its bodies back),
  // during which no knock counts; negative once it is there.
  float _reachTime = -1.0f;
  float _stillTime = 0.0f;  // seconds down and still
  // Where each muscle's body was (in the puppet's frame) when it last moved more than
  // restDistance; empty when not down.
  std::vector<Vector3> _restAnchors;
  float _totalMass = 0.0f;
  mutable std::vector<Target> _targets;  // per rig bone
  mutable std::vector<Pose> _poses;      // per muscle
  std::vector<Vector3> _lastTargets;  // per muscle: the centre the pose gave last step
};

}  // namespace engine
