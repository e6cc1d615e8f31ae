#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/EventBinding.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

class IEvents;

// Binds the named events of components (IEvents) to the operations of others (IOperations),
// as content writes them:
//   {"type": "EventBindings", "fields": {"bindings": [
//     {"source": "casualty.model", "event": "lostBalance",
//      "handlers": [{"target": "casualty.person", "operation": "Fall"}]}]}}
// It listens while it is enabled on an active object. When it wakes it checks that each
// source raises its event and that each handler names an operation of its target; each
// fault is an error line at its field.
class EventBindings final : public Component {
  ENGINE_COMPONENT(EventBindings)

 public:
  std::vector<EventBinding> bindings;

  // The component of `source` that raises `event` ("name" or "Type.name") and the event;
  // null when none does, and `problem` (when given) then says why.
  struct Found {
    Component* component = nullptr;
    Event<>* event = nullptr;
  };
  static Found Find(const GameObject* source, const std::string& event, std::string* problem = nullptr);

  // "bindings".
  void Fields(FieldVisitor& visitor) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Listening {
    Ref<Component> source;
    Event<>* event = nullptr;
    int key = 0;
  };
  std::vector<Listening> _listening;
};

}  // namespace engine
