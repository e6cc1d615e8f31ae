#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "engine/ragdoll/Puppet.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/scene/EventHandler.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/IOperations.h"

namespace engine {

// A puppet's fall, from the moment it loses its balance or dies until its body has come to
// rest (Puppet::IsResting: every body still for the puppet's restTime), at least minTime
// after the fall began. The fall ends there, raising `ended`,
// only while `canEnd` is set; a fall that may not end yet ends as soon as it may, if the
// body is (still, or again) at rest then. After `ended` an alive puppet that is down gets
// up (Puppet::RegainBalance), so a handler that picks a get-up animation is heard first;
// a dead one stays limp until its state is changed.
//
// A fall under way stops without `ended` when the puppet stands again by other means (it
// regains its balance, is made alive, is frozen). One fall raises `ended` once.
//
// Events, raised from the physics step or the call that caused them. Code adds listeners to
// the Event members (or finds them by name with FindEvent); content names handlers in the
// fields "on" + the event's name, called after the code's listeners:
//   started / onStarted  a fall began;
//   ended / onEnded      the fall ended (the body rests and ending is allowed).
// Operations content may bind to other components' events: "AllowEnd", "ForbidEnd" (set and
// clear canEnd).
class FallBehaviour final : public Behaviour, public IOperations {
  ENGINE_COMPONENT(FallBehaviour)

 public:
  Ref<Puppet> puppet;  // none: the Puppet on this object, above it or below it
  bool canEnd = true;
  float minTime = 1.0f;  // seconds a fall lasts at least

  std::vector<EventHandler> onStarted;
  std::vector<EventHandler> onEnded;

  static constexpr std::string_view kEventNames[] = {"started", "ended"};
  Event<> started;
  Event<> ended;
  // The event of that name (kEventNames); null for any other name.
  Event<>* FindEvent(std::string_view name);

  bool IsFalling() const { return _falling; }
  // Seconds since the fall began.
  float FallTime() const { return _fallTime; }
  // Starts a fall now (what losing the balance and dying do); nothing while one is under way.
  void Begin();
  void AllowEnd() { canEnd = true; }
  void ForbidEnd() { canEnd = false; }

  std::span<const Operation> Operations() const override;

  Puppet* BoundPuppet() const { return _puppet.Get(); }

  // "puppet", "canEnd", "minTime", "onStarted", "onEnded".
  void Fields(FieldVisitor& visitor) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  Puppet* Resolve() const;
  void Subscribe();
  void Unsubscribe();

  Ref<Puppet> _puppet;
  int _lostKey = 0;
  int _diedKey = 0;
  int _upKey = 0;
  bool _falling = false;
  float _fallTime = 0.0f;
  bool _ending = false;  // inside End: getting up is not another way out
};

}  // namespace engine
