#include "engine/scene/GameObject.h"

#include <cassert>

#include "engine/scene/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name, bool isTemplate)
    : _scene(&scene), _name(std::move(name)), _template(isTemplate),
      _transform(*this, LifetimeToken()) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
  assert(layer >= 0 && layer < kLayerCount && "layers run from 0 to 31");
  if (layer != _layer) ++_scene->_changeCount;
  _layer = layer;
}

Component& GameObject::AddComponent(std::unique_ptr<Component> component) {
  assert(component && "AddComponent needs a component");
  Component& ref = *component;
  ref._gameObject = this;
  _components.push_back(std::move(component));
  _scene->RegisterComponent(ref);
  return ref;
}

void GameObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  Transform* parent = _transform.Parent();
  RefreshActive(!parent || parent->gameObject().ActiveInHierarchy());
}

void GameObject::RefreshActive(bool parentActive) {
  const bool now = parentActive && _activeSelf;
  if (now == _activeInHierarchy) return;
  _activeInHierarchy = now;
  // Copy: a hook may add components or children.
  for (size_t i = 0; i < _components.size(); ++i) RefreshComponentState(*_components[i]);
  const std::vector<Transform*> children = _transform.Children();
  for (Transform* child : children) child->gameObject().RefreshActive(now);
}

void GameObject::RefreshComponentState(Component& component) {
  if (_template || !component.IsAlive()) return;
  const bool now = component._enabled && _activeInHierarchy && !_destroying;
  if (now == component._activeAndEnabled) return;
  // Until Awake has run (inside a build), only the flag moves; EndBuild calls the hooks.
  component._activeAndEnabled = now;
  if (component._awoken) _scene->ComponentStateChanged(component, now);
}

}  // namespace engine
