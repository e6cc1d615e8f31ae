/*
 * Connects named events to lists of handlers for as long as the component is enabled. Find does
 * the lookup for both phases: Awake uses it only to report faults, and OnEnable repeats it to
 * subscribe. Each subscription is noted in _listening with its component, event and key, which is
 * what OnDisable needs to undo it. A raised event reaches ContentEvents::Raise through the
 * subscribed lambda.
 */
#include "engine/scene/EventBindings.h"

#include <string_view>

#include "engine/core/Log.h"
#include "engine/scene/ContentEvents.h"
#include "engine/scene/IEvents.h"

namespace engine {

void EventBindings::Fields(FieldVisitor& v) { v("bindings", bindings); }

EventBindings::Found EventBindings::Find(const GameObject* source, const std::string& event, std::string* problem) {
  if (!source) {
    if (problem) *problem = "the binding has no source object";
    return {};
  }
  std::string_view type;
  std::string_view name = event;
  if (const size_t dot = name.rfind('.'); dot != std::string_view::npos) {
    type = name.substr(0, dot);
    name = name.substr(dot + 1);
  }
  std::string offered;
  for (const auto& component : source->Components()) {
    if (!component->IsAlive()) continue;
    auto* events = dynamic_cast<IEvents*>(component.get());
    if (!events) continue;
    // Names are gathered before the type filter, so the message also lists the events of
    // components that the written type rules out.
    for (const std::string_view known : events->EventNames()) {
      offered += (offered.empty() ? "" : ", ") + std::string(component->TypeName()) + "." + std::string(known);
    }
    if (!type.empty() && component->TypeName() != type) continue;
    // The first component with the event wins; a second one offering the same name is not
    // reported.
    if (Event<>* found = events->FindEvent(name)) return {component.get(), found};
  }
  if (problem) {
    *problem = "\"" + source->Name() + "\" raises no event \"" + event + "\" (" +
               (offered.empty() ? std::string("none of its components raises one") : "it raises " + offered) + ")";
  }
  return {};
}

void EventBindings::Awake() {
  for (size_t i = 0; i < bindings.size(); ++i) {
    const std::string field = "bindings/" + std::to_string(i);
    std::string problem;
    // Find returns a null event on failure. For the first binding the line then names
    // "bindings/0/source" or "bindings/0/event", and its handlers are checked either way.
    if (!Find(bindings[i].source.Get(), bindings[i].event, &problem).event) {
      Log::Error("EventBindings on \"" + gameObject().Name() + "\": field \"" + field +
                 (bindings[i].source ? "/event" : "/source") + "\": " + problem);
    }
    ContentEvents::Check(*this, field + "/handlers", bindings[i].handlers);
  }
}

void EventBindings::OnEnable() {
  for (size_t i = 0; i < bindings.size(); ++i) {
    const Found found = Find(bindings[i].source.Get(), bindings[i].event);
    // An unresolved binding is skipped without a message here, since Awake reports those it finds
    // and OnEnable may run many times.
    if (!found.event) continue;
    // By index: the list may grow while this object lives, the handlers are read when raised.
    const int key = found.event->Add([this, i] {
      // The index is tested when the event is raised because the list may have become shorter
      // since subscribing.
      if (i < bindings.size()) ContentEvents::Raise(bindings[i].handlers);
    });
    _listening.push_back({found.component, found.event, key});
  }
}

void EventBindings::OnDisable() {
  for (const Listening& l : _listening) {
    // A source that has gone took its event with it.
    if (l.source) l.event->Remove(l.key);
  }
  // The keys are spent, so the next OnEnable has to start from an empty list.
  _listening.clear();
}

}  // namespace engine
