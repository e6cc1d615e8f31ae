#pragma once

// Private to engine/physics's sources: it includes Bullet. Never include it from a header.

#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/detail/ContactTracker.h"
#include "engine/scene/Object.h"

namespace engine {

class Behaviour;
class Collider;

namespace detail {

struct ColliderSlot;
struct WorldState;

// The contacts of one world: after each step it lists the pairs touching (from Bullet's
// manifolds, and the triggers that character moves passed through since the last step),
// tells by ContactTracker which of them began, and then lets the behaviours hear those.
class ContactCollector {
 public:
  // A trigger that a character move passed through before the next step. The slots stay
  // valid: a collider that leaves the world takes its passes with it (Forget).
  void AddPass(ColliderSlot& controller, ColliderSlot& trigger, const Vector3& point, const Vector3& normal);
  // The collider left the world: its pairs begin anew if they touch again.
  void Forget(const ColliderSlot& slot);
  void Clear();

  // After a step: the contacts that began in it, waiting for Dispatch.
  void Collect(const WorldState& state);
  // Behaviours on both sides hear each contact that began, from a list moved out first,
  // so that hooks may add, remove or move anything (steps never nest).
  void Dispatch();

  size_t TouchingCount() const { return _tracker.TouchingCount(); }

 private:
  struct Pass {
    ColliderSlot* controller = nullptr;
    ColliderSlot* trigger = nullptr;
    Vector3 point{0.0f};
    Vector3 normal{0.0f};  // from the trigger toward the controller
  };
  struct Pending {
    Ref<Collider> a;
    Ref<Collider> b;
    bool trigger = false;
    Vector3 point{0.0f};
    Vector3 normal{0.0f};    // from b toward a
    Vector3 velocity{0.0f};  // a's velocity minus b's at the point
  };
  // `receivers`: a buffer of the caller's, reused.
  static void Deliver(Collider& self, Collider& other, const Pending& contact, bool sideA,
                      std::vector<Ref<Behaviour>>& receivers);

  ContactTracker _tracker;
  std::vector<ContactTracker::Entry> _touching;  // reused every step
  std::vector<ContactTracker::Entry> _begun;
  std::vector<Pending> _pending;
  std::vector<Pass> _passes;  // since the last step
  std::vector<Pending> _events;  // being delivered
  std::vector<Ref<Behaviour>> _receivers;
  bool _dispatching = false;
};

}  // namespace detail
}  // namespace engine
