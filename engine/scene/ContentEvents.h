#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/scene/EventHandler.h"
#include "engine/scene/Operation.h"

namespace engine {

class Component;

// Events whose handlers content names (a list of EventHandler in a component's fields):
// raising one calls each handler's operation on its target, in order. A component with
// such a field checks it when it wakes, so that content naming an operation that does not
// exist is reported by the content check at that field.
class ContentEvents {
 public:
  ContentEvents() = delete;

  // Calls every handler whose target still exists (a destroyed target counts as none and
  // is passed over). A handler that names no operation of its target writes an error line
  // and is passed over; content that loaded has none.
  static void Raise(std::span<const EventHandler> handlers);

  // Writes one error line for each handler that does not resolve, naming `owner`, the
  // field and the handler's place in it ("field \"onFallEnd/0/operation\""). True when
  // every handler resolves.
  static bool Check(const Component& owner, std::string_view field, std::span<const EventHandler> handlers);

  // The component and operation a handler calls; the component is null when none
  // resolves, and `problem` (when given) then says why.
  struct Resolved {
    Component* component = nullptr;
    const Operation* operation = nullptr;
  };
  static Resolved Resolve(const EventHandler& handler, std::string* problem = nullptr);
};

}  // namespace engine
