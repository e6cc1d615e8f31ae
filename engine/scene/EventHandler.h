#pragma once

#include <string>

#include "engine/scene/FieldVisitor.h"
#include "engine/scene/GameObject.h"

namespace engine {

// One handler of an event that content binds: the object whose component runs the
// operation, and the operation's name as that component's type lists it (IOperations).
// "Fall" takes the first component of the target that offers an operation of that name;
// "InjuredPerson.Fall" names the component type too, for an object where two offer one.
// An event field is a list of these, called in order (ContentEvents::Raise).
struct EventHandler {
  Ref<GameObject> target;
  std::string operation;

  void Fields(FieldVisitor& v) {
    v("target", target, Required{});
    v("operation", operation, Required{});
  }
};

}  // namespace engine
