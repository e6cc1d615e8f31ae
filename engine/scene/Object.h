#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <typeinfo>

#include "engine/core/Lifetime.h"

namespace engine {

// Anything a handle can point at: game objects, their transforms and their components.
class Object {
 public:
  Object() : _life(std::make_shared<Lifetime>()) {}
  virtual ~Object() { _life->alive = false; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  bool IsAlive() const { return _life->alive; }
  const std::shared_ptr<Lifetime>& LifetimeToken() const { return _life; }

 protected:
  // A transform shares its game object's token: they live and die together.
  explicit Object(std::shared_ptr<Lifetime> sharedLife) : _life(std::move(sharedLife)) {}
  void MarkDead() { _life->alive = false; }

 private:
  friend class Scene;
  std::shared_ptr<Lifetime> _life;
};

// Writes the error line for a handle that was dereferenced while it read as none, and
// stops the program.
[[noreturn]] void DereferencedNone(std::string_view typeName);

// A non-owning handle that reads as none once its object is destroyed ("a destroyed object
// counts as none"). Cheap to copy; never keeps the object alive.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: null converts implicitly, as with pointers
  Ref(T* object) : _ptr(object) {  // NOLINT: pointers convert implicitly
    if (object) _life = object->LifetimeToken();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}  // NOLINT

  T* Get() const { return (_life && _life->alive) ? _ptr : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  // For a handle known to point at a live object. Dereferencing one that reads as none is
  // a programmer error with no value to stand in for the object: in every build it writes
  // an error line naming the type and stops the program, rather than reading freed memory.
  // Code that may meet a destroyed object tests the handle or uses Get().
  T* operator->() const {
    T* p = Get();
    if (!p) DereferencedNone(HandleTypeName());
    return p;
  }
  T& operator*() const { return *operator->(); }

  // Identity comparison that treats every dead handle as none.
  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  static std::string_view HandleTypeName() {
    if constexpr (requires { T::kTypeName; }) return T::kTypeName;
    else return typeid(T).name();
  }

  T* _ptr = nullptr;
  std::shared_ptr<Lifetime> _life;
};

}  // namespace engine
