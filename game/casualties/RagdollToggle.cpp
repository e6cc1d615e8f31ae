/*
 * Gathers the bones once on waking, then switches them all together through SetRog; bodies added
 * later are not switched.
 */
#include "game/casualties/RagdollToggle.h"

void RagdollToggle::Fields(engine::FieldVisitor& v) { v("toggle", toggle); }

void RagdollToggle::Awake() {
  std::vector<engine::Rigidbody*> bodies;
  gameObject().GetComponentsInChildren(bodies, false);
  rigs.assign(bodies.begin(), bodies.end());
  colliders.clear();
  // A body without a collider still adds an entry, an empty one that SetRog skips.
  for (engine::Rigidbody* body : bodies) colliders.emplace_back(body->gameObject().GetComponent<engine::Collider>());
  ani = gameObject().GetComponent<engine::Animator>();
  // Comes after the gathering, because SetRog reaches the bones only through these lists.
  SetRog(false);
}

void RagdollToggle::SetRog(bool val) {
  toggle = val;
  // The animator must stop while limp, or it would keep posing bones that physics moves.
  if (engine::Animator* animator = ani.Get()) animator->SetEnabled(!toggle);
  for (const engine::Ref<engine::Rigidbody>& ref : rigs) {
    if (engine::Rigidbody* body = ref.Get()) {
      body->SetKinematic(!toggle);
      body->SetUseGravity(toggle);
    }
  }
  for (const engine::Ref<engine::Collider>& ref : colliders) {
    if (engine::Collider* collider = ref.Get()) collider->SetEnabled(toggle);
  }
  // Last, so that it wins where the object's own collider is one of `colliders`.
  if (auto* own = gameObject().GetComponent<engine::Collider>()) own->SetEnabled(!toggle);
}
