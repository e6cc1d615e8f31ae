#pragma once

#include <string_view>

#include "engine/ragdoll/Puppet.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/scene/FieldVisitor.h"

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
// Events, for code and content to bind handlers to (FindEvent by name), raised from the
// physics step or the call that caused them:
//   "started"  a fall began;
//   "ended"    the fall ended (the body rests and ending is allowed).
class FallBehaviour final : public Behaviour {
  ENGINE_COMPONENT(FallBehaviour)

 public:
  Ref<Puppet> puppet;  // none: the Puppet on this object, above it or below it
  bool canEnd = true;
  float minTime = 1.0f;  // seconds a fall lasts at least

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

  Puppet* BoundPuppet() const { return _puppet.Get(); }

  // "puppet", "canEnd", "minTime".
  void Fields(FieldVisitor& visitor) override;

 protected:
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
