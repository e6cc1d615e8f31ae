/*
 * Switches a component on or off and tells its game object only about real changes.
 */
#include "engine/scene/Component.h"

#include "engine/scene/GameObject.h"

namespace engine {

void Component::Fields(FieldVisitor& visitor) { (void)visitor; }

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  // Before attachment only the flag is kept.
  if (_gameObject) _gameObject->RefreshComponentState(*this);
}

}  // namespace engine
