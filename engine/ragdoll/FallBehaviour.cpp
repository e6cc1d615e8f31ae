/*
 * Turns a puppet's loss of balance or death into one timed fall with a start and an end. Enabling
 * binds a puppet and listens to its events, which lead to Begin; FixedUpdate then times the fall,
 * raises the end events and asks a living puppet to get up. Both change _falling before raising
 * events, because listeners may call back in.
 */
#include "engine/ragdoll/FallBehaviour.h"

#include "engine/scene/ContentEvents.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

void FallBehaviour::Fields(FieldVisitor& visitor) {
  visitor("puppet", puppet);
  visitor("canEnd", canEnd);
  visitor("minTime", minTime, Range{0, 60});
  visitor("onStarted", onStarted);
  visitor("onEnded", onEnded);
}

std::span<const Operation> FallBehaviour::Operations() const {
  static constexpr Operation kOperations[] = {Operation::Of<&FallBehaviour::AllowEnd>("AllowEnd"),
                                              Operation::Of<&FallBehaviour::ForbidEnd>("ForbidEnd")};
  return kOperations;
}

void FallBehaviour::Awake() {
  ContentEvents::Check(*this, "onStarted", onStarted);
  ContentEvents::Check(*this, "onEnded", onEnded);
}

Event<>* FallBehaviour::FindEvent(std::string_view name) {
  if (name == "started") return &started;
  if (name == "ended") return &ended;
  return nullptr;
}

Puppet* FallBehaviour::Resolve() const {
  if (Puppet* set = puppet.Get()) return set;
  if (Puppet* above = gameObject().GetComponentInParent<Puppet>()) return above;
  return gameObject().GetComponentInChildren<Puppet>(true);
}

void FallBehaviour::OnEnable() {
  Subscribe();
  // A puppet already down is in a fall.
  if (Puppet* p = _puppet.Get(); p && (p->State() == PuppetState::Dead ||
                                       (p->State() == PuppetState::Alive && !p->IsBalanced()))) {
    // A puppet that woke up dead never raised died, so the listeners alone would miss this fall.
    Begin();
  }
}

void FallBehaviour::OnDisable() {
  Unsubscribe();
  _falling = false;
}

void FallBehaviour::Subscribe() {
  Unsubscribe();
  _puppet = Resolve();
  Puppet* p = _puppet.Get();
  if (!p) return;
  _lostKey = p->lostBalance.Add([this] { Begin(); });
  _diedKey = p->died.Add([this] { Begin(); });
  // RegainBalance raises this event before returning; while _ending is set, a fall begun by
  // another listener is kept.
  _upKey = p->regainedBalance.Add([this] {
    if (!_ending) _falling = false;
  });
}

void FallBehaviour::Unsubscribe() {
  // Uses the puppet bound earlier, since the puppet field may have changed.
  if (Puppet* p = _puppet.Get()) {
    p->lostBalance.Remove(_lostKey);
    p->died.Remove(_diedKey);
    p->regainedBalance.Remove(_upKey);
  }
  _lostKey = _diedKey = _upKey = 0;
  _puppet = nullptr;
}

void FallBehaviour::Begin() {
  // A fallen puppet that then dies gets here twice; the clock runs on.
  if (_falling) return;
  _falling = true;
  _fallTime = 0.0f;
  const Ref<FallBehaviour> self(this);
  started.Invoke();
  if (self) ContentEvents::Raise(onStarted);
}

void FallBehaviour::FixedUpdate() {
  if (!_falling) return;
  Puppet* p = _puppet.Get();
  // Freezing raises no puppet event, so it is polled here.
  if (!p || p->State() == PuppetState::Frozen) {
    _falling = false;
    return;
  }
  _fallTime += scene().time().deltaTime;
  // With minTime 1, a body at rest after 0.4 s still waits until _fallTime reaches 1.
  if (!canEnd || _fallTime < minTime || !p->IsResting()) return;
  _falling = false;
  Ref<FallBehaviour> self(this);
  ended.Invoke();
  if (!self) return;
  ContentEvents::Raise(onEnded);
  // Its listeners may have destroyed either, revived the puppet or begun another fall.
  if (!self || _falling) return;
  Puppet* after = _puppet.Get();
  if (after && after->State() == PuppetState::Alive && !after->IsBalanced()) {
    _ending = true;
    after->RegainBalance();
    _ending = false;
  }
}

}  // namespace engine
