/*
 * Drives the chaser from the physics step and turns deaths into skeletons. Each step either waits
 * for the target to get far enough ahead or follows it, and a stumble suspends both. The opening
 * victim's fall and casualties elsewhere both end in CreateSkeleton, which keeps the queue of
 * shown skeletons and the death count together.
 */
#include "game/casualties/DeathFollower.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransformTweens.h"
#include "game/casualties/Skeleton.h"
#include "game/common/Common.h"
#include "game/common/DictPool.h"
#include "game/common/GameServices.h"
#include "game/player/PlayerController.h"
#include "game/common/AnimatorExtend.h"

DeathFollower* DeathFollower::instance(const engine::Scene& scene) {
  return GameServices::Get<DeathFollower>(scene);
}

void DeathFollower::Fields(engine::FieldVisitor& v) {
  v("target", target);
  v("smooth", smooth, engine::Range{0.0f, 1000.0f});
  v("distance", distance, engine::Range{0.0f, 1000.0f});
  v("minDistance", minDistance, engine::Range{0.0f, 1000.0f});
  v("obstacle", obstacle);
  v("puppet", puppet);
  v("ani", ani);
  v("victimPuppet", victimPuppet);
  v("injured", injured);
  v("skeleton", skeleton, engine::Template{});
  v("skeletonDistance", skeletonDistance);
  v("shownSkeletons", shownSkeletons, engine::Range{0, 100000});
  v("DeathCount", DeathCount, engine::Min{0});
}

std::span<const engine::Operation> DeathFollower::Operations() const {
  static constexpr engine::Operation kOperations[] = {engine::Operation::Of<&DeathFollower::Fall>("Fall")};
  return kOperations;
}

void DeathFollower::Awake() { GameServices::Of(scene()).Publish(*this); }

void DeathFollower::OnDestroy() {
  GameServices::Withdraw(scene(), *this);
}

void DeathFollower::FixedUpdate() {
  if (freeze) return;
  if (following) {
    FollowToTarget();
    return;
  }
  const engine::Transform* t = target.Get();
  // `distance` keeps whatever value the last chase left it: shrunk from 5 to 3.2, the chase
  // resumes once the target is more than 3.2 ahead.
  if (t && t->Position().z - transform().Position().z > distance) {
    following = true;
    StartFollow();
  }
}

void DeathFollower::StartFollow() {
  if (engine::Animator* animator = ani.Get()) animator->SetTrigger(Reset);
}

void DeathFollower::FollowToTarget() {
  const PlayerController* runner = PlayerController::instance(scene());
  const engine::Transform* t = target.Get();
  if (!runner || !t) return;
  const float s = runner->Speed();
  const float f = runner->SpeedForward();
  const float dt = scene().time().deltaTime;
  engine::Animator* animator = ani.Get();
  if (s > 0.0f) {
    const float k = s > f ? smooth / 3.0f : smooth;
    // The share of the gap closed in this step: at 0.02 s a smooth of 25 closes half of it, or a
    // sixth while the runner is sped up. The clamp stops a large rate from overshooting the goal.
    const float step = std::clamp(k * dt, 0.0f, 1.0f);
    const engine::Vector3 at = t->Position();
    const engine::Vector3 goal(at.x, 0.0f, at.z - distance);
    const engine::Vector3 own = transform().Position();
    transform().SetPosition(own + (goal - own) * step);
    // Faces the runner along the ground.
    engine::Vector3 ahead = at - transform().Position();
    ahead.y = 0.0f;
    // Normalizing a zero vector would give an invalid rotation, so the chaser keeps its facing
    // when it stands on the runner's spot.
    if (glm::dot(ahead, ahead) > 1e-8f) transform().SetRotation(engine::math::LookRotation(glm::normalize(ahead)));
    if (animator) animator->SetFloat(Idle, 1.0f);
    // Changed after the move, so the new gap takes effect from the next step. Only the lower end
    // is bounded.
    distance += s > f ? kFallBack * dt : -kCloseIn * dt;
    if (distance < minDistance) distance = minDistance;
  } else if (s < 0.0f) {
    // At a speed of exactly zero neither branch runs: the chaser stays put but is still following.
    if (animator) animator->SetFloat(Idle, 0.0f);
    following = false;
  }
}

void DeathFollower::OnTriggerEnter(engine::Collider& other) {
  if (!obstacle.Contains(other.gameObject().Layer())) return;
  // Clearing this as well means that when the freeze ends the chaser must pass the distance test
  // again before it runs.
  following = false;
  freeze = true;
  if (engine::Animator* animator = ani.Get()) animator->SetFloat(Idle, -1.0f);
  Helper::Common::Invoke(*this, kStumbleSeconds, [this] { freeze = false; });
}

void DeathFollower::GameStart() {
  engine::Animator* animator = ani.Get();
  if (!animator) return;
  // The second callback fires first, at kStrikeAt; the first one waits for the attack to end.
  AnimatorExtend::SetTrigger(
      *animator, Attack,
      [this] {
        if (engine::Animator* a = ani.Get()) a->SetTrigger(Victory);
      },
      [this] {
        if (engine::Puppet* victim = victimPuppet.Get()) victim->SetState(engine::PuppetState::Dead);
      },
      kStrikeAt, 0);
}

void DeathFollower::Fall() {
  engine::Transform* victim = injured.Get();
  // The flag is never cleared, so an event that fires again during the sinking starts no second
  // tween or skeleton.
  if (!victim || _victimFalling || !victim->gameObject().ActiveSelf()) return;
  _victimFalling = true;
  if (engine::Puppet* body = victimPuppet.Get()) body->SetState(engine::PuppetState::Frozen);
  engine::TweenLocalY(*this, *victim, kSinkDepth, kSinkSeconds).OnComplete([this] {
    engine::Transform* sunk = injured.Get();
    if (!sunk) return;
    sunk->gameObject().SetActive(false);
    // Copied by value, so the delayed call doesn't need the victim any more.
    const engine::Vector3 q = sunk->Position();
    Helper::Common::Invoke(*this, kSkeletonDelay, [this, q] { CreateSkeleton(q); });
  });
}

void DeathFollower::CreateSkeleton(const engine::Vector3& bornPosition) {
  if (engine::GameObject* shape = skeleton.Get()) {
    DictPool* pool = DictPool::instance(scene());
    engine::GameObject& made = pool ? pool->Create(*shape, nullptr, false, true) : scene().Instantiate(*shape);
    if (Skeleton* bones = made.GetComponentInChildren<Skeleton>(true)) {
      bones->SetTarget(transform(), {bornPosition.x, 0.0f, bornPosition.z});
    }
    _shown.emplace_back(&made);
    // With 12 allowed, the 13th hides the first; with 0 the new one is hidden at once. The max
    // keeps a negative limit from popping an empty queue.
    while (static_cast<int32_t>(_shown.size()) > std::max(shownSkeletons, 0)) {
      if (engine::GameObject* oldest = _shown.front().Get()) oldest->SetActive(false);
      _shown.pop_front();
    }
  }
  // Outside the template check, so a death counts even without a skeleton, and raised first so
  // that listeners read the new total.
  ++DeathCount;
  died.Invoke(bornPosition);
}
