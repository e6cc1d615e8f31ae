/*
 * Turns the touches of a physics step into enter calls on behaviours, in two phases. Collect
 * reduces manifolds and recorded character passes to keyed entries, has the tracker pick the pairs
 * that are new, and copies what the hooks will need into pending contacts. Dispatch later delivers
 * those contacts to both sides without reading Bullet's manifolds again. Passes hold raw slot
 * pointers, so Forget has to run while a departing slot is still valid, whereas pending contacts
 * hold Refs that are checked again before use.
 */
#include "engine/physics/detail/ContactCollector.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/WorldState.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine::detail {
namespace {

// A payload bit that marks a touch found by a character move's sweep, not a manifold.
constexpr uint32_t kPassPayload = 1u << 31;

}  // namespace

void ContactCollector::AddPass(ColliderSlot& controller, ColliderSlot& trigger, const Vector3& point,
                               const Vector3& normal) {
  // The first point and normal recorded for a pair are kept; later passes through the same trigger
  // before the next Collect add nothing.
  const bool known = std::any_of(_passes.begin(), _passes.end(), [&](const Pass& pass) {
    return pass.controller == &controller && pass.trigger == &trigger;
  });
  if (!known) _passes.push_back({&controller, &trigger, point, normal});
}

void ContactCollector::Forget(const ColliderSlot& slot) {
  _tracker.Forget(slot.id);
  std::erase_if(_passes, [&](const Pass& pass) { return pass.controller == &slot || pass.trigger == &slot; });
}

// Leaves the list being delivered alone, so a call from inside a hook does not disturb the loop in
// Dispatch.
void ContactCollector::Clear() {
  _tracker.Clear();
  _pending.clear();
  _passes.clear();
}

void ContactCollector::Collect(const WorldState& state) {
  const btCollisionDispatcher& dispatcher = *state.dispatcher;
  _touching.clear();
  const int count = dispatcher.getNumManifolds();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
    for (int p = 0; p < manifold->getNumContacts(); ++p) {
      const btManifoldPoint& point = manifold->getContactPoint(p);
      if (!state.PointWanted(*manifold, point)) continue;
      const ColliderSlot* a = WorldState::ColliderOf(*manifold->getBody0(), point, true);
      const ColliderSlot* b = WorldState::ColliderOf(*manifold->getBody1(), point, false);
      if (!a || !b || a == b) continue;
      // The index stays usable as payload because it is resolved further down in this same call,
      // before another step can reorder the manifolds.
      _touching.push_back({ContactTracker::Key(a->id, b->id), static_cast<uint32_t>(i)});
      break;
    }
  }
  // Triggers that character moves passed through since the last step touched in it; a pair
  // still touching at the step's end is in a manifold as well.
  for (size_t i = 0; i < _passes.size(); ++i) {
    // Passes go in after the manifolds because the tracker keeps a pair's first entry, so a real
    // contact wins over a pass. Pass 3 gets payload 0x80000003, and masking off the top bit gives
    // 3 again.
    _touching.push_back({ContactTracker::Key(_passes[i].controller->id, _passes[i].trigger->id),
                         kPassPayload | static_cast<uint32_t>(i), false});
  }
  _begun.clear();
  _tracker.Update(_touching, _begun);
  for (const ContactTracker::Entry& entry : _begun) {
    Pending contact;
    if (entry.payload & kPassPayload) {
      const Pass& pass = _passes[entry.payload & ~kPassPayload];
      contact.a = pass.controller->collider;
      contact.b = pass.trigger->collider;
      contact.trigger = true;
      contact.point = pass.point;
      contact.normal = pass.normal;
      _pending.push_back(std::move(contact));
      continue;
    }
    const btPersistentManifold* manifold =
        dispatcher.getManifoldByIndexInternal(static_cast<int>(entry.payload));
    // Bullet's distance is negative when shapes overlap, so the smallest is the deepest: -0.02
    // beats 0.01. An index is always found, since the manifold was listed only after a wanted
    // point turned up.
    int deepest = -1;
    for (int p = 0; p < manifold->getNumContacts(); ++p) {
      if (!state.PointWanted(*manifold, manifold->getContactPoint(p))) continue;
      if (deepest < 0 || manifold->getContactPoint(p).getDistance() <
                             manifold->getContactPoint(deepest).getDistance()) {
        deepest = p;
      }
    }
    const btManifoldPoint& point = manifold->getContactPoint(deepest);
    const ColliderSlot* a = WorldState::ColliderOf(*manifold->getBody0(), point, true);
    const ColliderSlot* b = WorldState::ColliderOf(*manifold->getBody1(), point, false);
    contact.a = a->collider;
    contact.b = b->collider;
    contact.trigger = a->trigger || b->trigger;
    const btVector3 at = (point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f;
    contact.point = ToVec(at);
    contact.normal = ToVec(point.m_normalWorldOnB);
    // A body falling at 5 units per second onto a static floor gives (0, -5, 0) when it is body 0,
    // as the floor counts as zero.
    contact.velocity = ToVec(VelocityAt(*manifold->getBody0(), at) - VelocityAt(*manifold->getBody1(), at));
    _pending.push_back(std::move(contact));
  }
  // Cleared only now, because the payloads above index into this list.
  _passes.clear();
}

// Receivers are gathered as Refs before the first hook runs, since a hook may change the component
// lists or destroy a behaviour. A collider on a child object also reports to its body's object.
void ContactCollector::Deliver(Collider& self, Collider& other, const Pending& contact, bool sideA,
                               std::vector<Ref<Behaviour>>& receivers) {
  receivers.clear();
  const auto gather = [&](const GameObject& object) {
    for (const auto& component : object.Components()) {
      if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) receivers.emplace_back(behaviour);
    }
  };
  gather(self.gameObject());
  Rigidbody* body = self.AttachedRigidbody();
  if (body && &body->gameObject() != &self.gameObject()) gather(body->gameObject());

  const Ref<Collider> otherRef(&other);
  Collision collision;
  collision.collider = &other;
  collision.gameObject = &other.gameObject();
  collision.layer = other.gameObject().Layer();
  collision.rigidbody = other.AttachedRigidbody();
  collision.point = contact.point;
  // Each side sees the normal pointing toward itself: a box on a floor gets (0, 1, 0), the floor
  // (0, -1, 0).
  collision.normal = sideA ? contact.normal : -contact.normal;
  collision.relativeVelocity = sideA ? contact.velocity : -contact.velocity;
  for (const Ref<Behaviour>& ref : receivers) {
    Behaviour* receiver = ref.Get();
    if (!otherRef) return;  // a hook destroyed the other side
    if (!receiver || !receiver->gameObject().ActiveInHierarchy()) continue;
    if (contact.trigger) receiver->OnTriggerEnter(other);
    else receiver->OnCollisionEnter(collision);
  }
}

void ContactCollector::Dispatch() {
  if (_pending.empty() || _dispatching) return;
  // The step's contacts move out first, so that hooks may do anything; the buffers stay
  // for the next step, so a steady step allocates nothing.
  _dispatching = true;
  _events.swap(_pending);
  for (const Pending& contact : _events) {
    if (contact.a && contact.b) Deliver(*contact.a, *contact.b, contact, true, _receivers);
    // Checked again because hooks of the first delivery may have destroyed either collider.
    if (contact.a && contact.b) Deliver(*contact.b, *contact.a, contact, false, _receivers);
  }
  _events.clear();
  _receivers.clear();
  _dispatching = false;
}

}  // namespace engine::detail
