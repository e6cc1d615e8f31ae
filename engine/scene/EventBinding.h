#pragma once

#include <string>
#include <vector>

#include "engine/scene/EventHandler.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/GameObject.h"

namespace engine {

// Handlers called when the event `event` of an object's component is raised: "ended" is
// the first component of `source` that raises an event of that name (IEvents),
// "FallBehaviour.ended" names the component type too.
struct EventBinding {
  Ref<GameObject> source;
  std::string event;
  std::vector<EventHandler> handlers;

  void Fields(FieldVisitor& v) {
    v("source", source, Required{});
    v("event", event, Required{});
    v("handlers", handlers, Required{});
  }
};

}  // namespace engine
