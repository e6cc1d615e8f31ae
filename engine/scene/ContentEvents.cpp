/*
 * Resolves an operation written as text to a live component of the handler's target and one of the
 * operations it offers. Raise resolves again at each call, so nothing is cached between raises,
 * while Check runs the same lookup ahead of time and calls no operation. Both pass a problem
 * string, which makes Resolve build a message and also refuse a bare name that two component types
 * offer.
 */
#include "engine/scene/ContentEvents.h"

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/IOperations.h"

namespace engine {

ContentEvents::Resolved ContentEvents::Resolve(const EventHandler& handler, std::string* problem) {
  const GameObject* target = handler.target.Get();
  if (!target) {
    if (problem) *problem = "the handler has no target object";
    return {};
  }
  std::string_view type;
  std::string_view name = handler.operation;
  // Splits at the last dot: "InjuredPerson.Fall" gives the type "InjuredPerson" and the name
  // "Fall". "Fall" alone leaves the type empty, which lets a component of any type match.
  if (const size_t dot = name.rfind('.'); dot != std::string_view::npos) {
    type = name.substr(0, dot);
    name = name.substr(dot + 1);
  }
  Resolved found;
  std::string offered;
  std::vector<std::string_view> owners;  // types of the components that offer `name`
  for (const auto& component : target->Components()) {
    if (!component->IsAlive()) continue;
    const auto* operations = dynamic_cast<const IOperations*>(component.get());
    if (!operations) continue;
    const std::string_view typeName = component->TypeName();
    for (const Operation& op : operations->Operations()) {
      offered += (offered.empty() ? "" : ", ") + std::string(typeName) + "." + std::string(op.name);
      if (op.name != name || (!type.empty() && typeName != type)) continue;
      // The first match in component order is kept, but the scan goes on so that `offered` and
      // `owners` are complete for the message. The operation is held by address, so the list
      // behind Operations() has to outlive this loop.
      if (!found.component) found = {component.get(), &op};
      // Only distinct types count: two components of one type are no ambiguity, since writing the
      // type name could not tell them apart, and the first is taken.
      if (std::find(owners.begin(), owners.end(), typeName) == owners.end()) owners.push_back(typeName);
    }
  }
  // Ambiguity is judged only below this line, so a caller that passes no `problem` gets the first
  // match.
  if (!problem) return found;
  if (!found.component) {
    *problem = "\"" + target->Name() + "\" has no operation \"" + handler.operation + "\" (" +
               (offered.empty() ? std::string("none of its components offers one") : "it offers " + offered) + ")";
  } else if (owners.size() > 1) {
    *problem = "on \"" + target->Name() + "\" both " + std::string(owners[0]) + " and " + std::string(owners[1]) +
               " offer \"" + std::string(name) + "\": write \"" + std::string(owners[0]) + "." + std::string(name) +
               "\" or \"" + std::string(owners[1]) + "." + std::string(name) + "\"";
    return {};
  }
  return found;
}

void ContentEvents::Raise(std::span<const EventHandler> handlers) {
  // A handler may change the list it came from (its component destroyed, say): call from a
  // copy.
  const std::vector<EventHandler> calls(handlers.begin(), handlers.end());
  for (const EventHandler& handler : calls) {
    // Tested at each turn because an earlier handler in this same loop may have destroyed the
    // target.
    if (!handler.target) continue;
    std::string problem;
    const Resolved resolved = Resolve(handler, &problem);
    if (!resolved.component) {
      Log::Error("an event's handler is passed over: " + problem);
      continue;
    }
    resolved.operation->call(*resolved.component);
  }
}

bool ContentEvents::Check(const Component& owner, std::string_view field, std::span<const EventHandler> handlers) {
  bool good = true;
  for (size_t i = 0; i < handlers.size(); ++i) {
    std::string problem;
    if (Resolve(handlers[i], &problem).component) continue;
    good = false;
    // Picks the part of the handler to blame: an unset target in the second handler of "onFallEnd"
    // is reported at "onFallEnd/1/target", anything else at "onFallEnd/1/operation".
    const bool noTarget = !handlers[i].target;
    Log::Error(std::string(owner.TypeName()) + " on \"" + owner.gameObject().Name() + "\": field \"" +
               std::string(field) + "/" + std::to_string(i) + (noTarget ? "/target" : "/operation") + "\": " +
               problem);
  }
  return good;
}

}  // namespace engine
