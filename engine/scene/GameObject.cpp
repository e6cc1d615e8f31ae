#include "engine/scene/GameObject.h"

#include <cassert>
#include <string>

#include "engine/core/Log.h"

#include "engine/scene/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name, bool isTemplate)
    : _scene(&scene), _name(std::move(name)), _template(isTemplate),
      _transform(*this, LifetimeToken()) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer >= kLayerCount) {
    Log::Error("\"" + _name + "\" keeps layer " + std::to_string(_layer) + ": layer " +
               std::to_string(layer) + " is outside 0 to 31");
    return;
  }
  if (layer != _layer) ++_scene->_changeCount;
  _layer = layer;
}

Component& GameObject::AddComponent(std::unique_ptr<Component> component) {
  assert(component && "AddComponent needs a component");
  Component& ref = *component;
  ref._gameObject = this;
  _components.push_back(std::move(component));
  ++_scene->_structureCount;
  _scene->RegisterComponent(ref);
  return ref;
}

void GameObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  ++_scene->_structureCount;
  Transform* parent = _transform.Parent();
  RefreshActive(!parent || parent->gameObject().ActiveInHierarchy());
}

void GameObject::RefreshActive(bool parentActive) {
  const bool now = parentActive && _activeSelf;
  if (now == _activeInHierarchy) return;
  _activeInHierarchy = now;
  // By index: a hook may add components (appended, and refreshed here too); destroyed ones
  // stay in the list until the frame ends.
  for (size_t i = 0; i < _components.size(); ++i) RefreshComponentState(*_components[i]);
  // A hook may have changed this object's state again (it hid itself from OnEnable), or
  // moved children: the children follow the state as it is now, and a child that left was
  // brought up to date by its move. Children that arrived were too, so the copy is enough.
  const std::vector<Transform*> children = _transform.Children();
  for (Transform* child : children) {
    if (child->Parent() == &_transform) child->gameObject().RefreshActive(_activeInHierarchy);
  }
}

void GameObject::RefreshComponentState(Component& component) {
  if (_template || !component.IsAlive()) return;
  component._activeAndEnabled =
      component._enabled && _activeInHierarchy && !_destroying && !component._destroying;
  _scene->MatchEnableHooks(component);
}

}  // namespace engine
