/*
 * Passes a solid contact on a `floor` layer to OutFloor, which ignores it unless the casualty has
 * joined the runner's list.
 */
#include "game/casualties/InjuredBody.h"

#include "engine/physics/Collision.h"
#include "game/casualties/InjuredPerson.h"

void InjuredBody::Fields(engine::FieldVisitor& v) {
  v("floor", floor);
  v("injuredPerson", injuredPerson, engine::Required{});
}

void InjuredBody::OnCollisionEnter(const engine::Collision& collision) {
  if (!floor.Contains(collision.layer)) return;
  if (InjuredPerson* person = injuredPerson.Get()) person->OutFloor();
}
