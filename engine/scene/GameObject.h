#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/LayerBits.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class Scene;

// A scene object: name, tag, layer, active flag, one transform and an ordered list of
// components. The scene owns it; everything else holds a Ref or a pointer checked
// against IsAlive(). An object is either live (in the running scene) or a template (held
// outside it, only ever copied): a template's components get no hooks and its colliders
// no bodies.
class GameObject final : public Object {
 public:
  static constexpr int kLayerCount = engine::kLayerCount;

  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject() override;

  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  const std::string& Tag() const { return _tag; }
  void SetTag(std::string tag) { _tag = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return _tag == tag; }
  int Layer() const { return _layer; }
  // A layer outside 0 to 31 is refused with an error line, and the old one kept.
  void SetLayer(int layer);

  bool ActiveSelf() const { return _activeSelf; }
  bool ActiveInHierarchy() const { return _activeInHierarchy; }
  // Runs OnEnable / OnDisable of the components whose state changes, in hierarchy order.
  void SetActive(bool active);

  Transform& transform() { return _transform; }
  const Transform& transform() const { return _transform; }
  Scene& scene() const { return *_scene; }
  bool IsTemplate() const { return _template; }

  // Adds a default-constructed component. Its Awake runs now, or at the end of the
  // current build (Scene::Build) so that fields set meanwhile are seen.
  template <class T>
  T& AddComponent() {
    return static_cast<T&>(AddComponent(std::make_unique<T>()));
  }
  Component& AddComponent(std::unique_ptr<Component> component);

  // The first component of type T (or deriving from it, or implementing it).
  template <class T>
  T* GetComponent() const;
  template <class T>
  void GetComponents(std::vector<T*>& out) const;
  // Searches this object, then its descendants in hierarchy order; inactive objects are
  // left out unless `includeInactive`.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  // Searches this object and its parents.
  template <class T>
  T* GetComponentInParent() const;

  // In the order they were added. A component destroyed during this frame stays listed,
  // with IsAlive() false, until the frame ends; the Get... searches above skip it.
  const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

 private:
  friend class Scene;
  friend class Transform;
  friend class Component;
  GameObject(Scene& scene, std::string name, bool isTemplate);

  void RefreshActive(bool parentActive);
  void RefreshComponentState(Component& component);

  Scene* _scene;
  std::string _name;
  std::string _tag = "Untagged";
  int _layer = 0;
  bool _activeSelf = true;
  bool _activeInHierarchy = true;
  bool _template = false;
  bool _destroying = false;
  size_t _sceneIndex = 0;  // position in the scene's object list
  Transform _transform;
  std::vector<std::unique_ptr<Component>> _components;
};

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : _components) {
    if (auto* typed = dynamic_cast<T*>(c.get()); typed && c->IsAlive()) return typed;
  }
  return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
  for (const auto& c : _components) {
    if (auto* typed = dynamic_cast<T*>(c.get()); typed && c->IsAlive()) out.push_back(typed);
  }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !_activeInHierarchy) return nullptr;
  if (T* own = GetComponent<T>()) return own;
  for (Transform* child : _transform.Children()) {
    if (T* found = child->gameObject().GetComponentInChildren<T>(includeInactive)) return found;
  }
  return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !_activeInHierarchy) return;
  GetComponents(out);
  for (Transform* child : _transform.Children()) {
    child->gameObject().GetComponentsInChildren(out, includeInactive);
  }
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &_transform; t; t = t->Parent()) {
    if (T* found = t->gameObject().GetComponent<T>()) return found;
  }
  return nullptr;
}

inline Transform& Component::transform() const { return _gameObject->transform(); }
inline Scene& Component::scene() const { return _gameObject->scene(); }

}  // namespace engine
