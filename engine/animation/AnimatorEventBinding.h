#pragma once

#include <string>
#include <vector>

#include "engine/scene/EventHandler.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

// Handlers called when an animator passes a marked point (`event`, a StateEvent's name) of
// `state`, or of any state that has such a mark when `state` is empty.
struct AnimatorEventBinding {
  std::string state;
  std::string event;
  std::vector<EventHandler> handlers;

  void Fields(FieldVisitor& v) {
    v("state", state);
    v("event", event, Required{});
    v("handlers", handlers, Required{});
  }
};

}  // namespace engine
