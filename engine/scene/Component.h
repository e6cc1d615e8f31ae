#pragma once

#include <memory>
#include <string_view>

#include "engine/scene/Object.h"

namespace engine {

class FieldVisitor;
class GameObject;
class Transform;
class Scene;

// Declares a component type's registered name and how a copy of it is made. Put it first
// in the class body; it leaves the access at private.
#define ENGINE_COMPONENT(Type)                                                   \
 public:                                                                         \
  static constexpr std::string_view kTypeName = #Type;                           \
  std::string_view TypeName() const override { return kTypeName; }               \
  std::unique_ptr<::engine::Component> NewOfSameType() const override {          \
    return std::make_unique<Type>();                                             \
  }                                                                              \
                                                                                 \
 private:

// Something attached to a game object. The object owns it; it lives until the object is
// destroyed or it is destroyed itself. Hooks of live objects (not of templates) are called
// by the scene:
//   Awake      once, when the object is created (also when it starts inactive), after every
//              field of the objects created with it is set;
//   OnEnable   whenever it becomes enabled with its object active in the hierarchy;
//   OnDisable  whenever that stops, and before OnDestroy;
//   OnDestroy  once, when it or its object is destroyed.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  virtual std::string_view TypeName() const = 0;
  // A default-constructed component of the same type (copies start from it and then take
  // the fields).
  virtual std::unique_ptr<Component> NewOfSameType() const = 0;
  // Lists the serialized fields once; see FieldVisitor.
  virtual void Fields(FieldVisitor& visitor);

  GameObject& gameObject() const { return *_gameObject; }
  Transform& transform() const;
  Scene& scene() const;

  bool IsEnabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  // Enabled and on an object active in the hierarchy of the live scene.
  bool IsActiveAndEnabled() const { return _activeAndEnabled; }

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* _gameObject = nullptr;
  bool _enabled = true;
  // Enabled, on an object active in the live hierarchy, and not being destroyed: what
  // IsActiveAndEnabled reports, kept up to date at once.
  bool _activeAndEnabled = false;
  // The rest are bits: as whole bools they made every behaviour 8 bytes larger, which cost
  // the frame walk over 10,000 of them 7 % (bench_scene).
  bool _awoken : 1 = false;  // Awake has run
  // Past its creation (Awake, and inside a build the build's end): from here on OnEnable
  // and OnDisable follow _activeAndEnabled. Before it only the flag moves, so an object
  // that hides itself while it is built never hears OnDisable.
  bool _hooksLive : 1 = false;
  bool _enableHeard : 1 = false;  // OnEnable ran and its OnDisable has not: the two always pair
  bool _destroying : 1 = false;  // its destroy (or its object's) is under way
  bool _destroyHeard : 1 = false;  // OnDestroy ran (it runs once)
};

}  // namespace engine
