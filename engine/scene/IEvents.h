#pragma once

#include <span>
#include <string_view>

#include "engine/scene/Event.h"

namespace engine {

// Implemented by a component type that raises parameterless events content may bind
// handlers to by name (EventBindings).
class IEvents {
 public:
  virtual ~IEvents() = default;
  // The names of the events it raises; the same list on every call.
  virtual std::span<const std::string_view> EventNames() const = 0;
  // The event of that name; null for any other name.
  virtual Event<>* FindEvent(std::string_view name) = 0;
};

}  // namespace engine
