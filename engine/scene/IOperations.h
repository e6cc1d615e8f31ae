#pragma once

#include <span>

#include "engine/scene/Operation.h"

namespace engine {

// Implemented by a component type whose operations content may call from events: the
// events of other components name a target object and an operation (EventHandler), and the
// operation is looked up among the target's components by this list.
class IOperations {
 public:
  virtual ~IOperations() = default;
  // The same list on every call, for every instance of the type.
  virtual std::span<const Operation> Operations() const = 0;
};

}  // namespace engine
