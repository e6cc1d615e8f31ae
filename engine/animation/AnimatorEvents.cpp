/*
 * Listens to an animator's marks and raises the content handlers bound to them. Waking picks the
 * animator and checks the bindings against its controller, which only logs what does not match.
 * Enabling subscribes, disabling unsubscribes, and a mark heard in between is compared with the
 * bindings in their order.
 */
#include "engine/animation/AnimatorEvents.h"

#include <string>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/StringToHash.h"
#include "engine/core/Log.h"
#include "engine/scene/ContentEvents.h"
#include "engine/scene/GameObject.h"

namespace engine {

void AnimatorEvents::Fields(FieldVisitor& v) {
  v("animator", animator);
  v("bindings", bindings);
}

void AnimatorEvents::Awake() {
  if (!animator) animator = gameObject().GetComponent<Animator>();
  const std::string where = "AnimatorEvents on \"" + gameObject().Name() + "\": ";
  if (const Animator* watched = animator.Get()) {
    CheckMarks(*watched);
  } else {
    Log::Error(where + "field \"animator\": no animator to listen to (none is set and this object has none)");
  }
  for (size_t i = 0; i < bindings.size(); ++i) {
    ContentEvents::Check(*this, "bindings/" + std::to_string(i) + "/handlers", bindings[i].handlers);
  }
}

// Searches all layers, so when two of them have a state of the same name, a mark in either is
// enough.
void AnimatorEvents::CheckMarks(const Animator& watched) const {
  const AnimatorController* controller = watched.controller.Get();
  if (!controller) return;  // the animator's own check reports it
  for (size_t i = 0; i < bindings.size(); ++i) {
    const AnimatorEventBinding& binding = bindings[i];
    bool stateFound = binding.state.empty();
    bool markFound = false;
    for (const AnimatorLayer& layer : controller->layers) {
      for (const AnimatorState& state : layer.states) {
        if (!binding.state.empty() && state.name != binding.state) continue;
        stateFound = true;
        for (const StateEvent& mark : state.events) markFound = markFound || mark.name == binding.event;
      }
    }
    const std::string where = "AnimatorEvents on \"" + gameObject().Name() + "\": field \"bindings/" +
                              std::to_string(i);
    // A missing state is reported alone, since its mark could not have been found either.
    if (!stateFound) {
      Log::Error(where + "/state\": the animator's controller has no state \"" + binding.state + "\"");
    } else if (!markFound) {
      Log::Error(where + "/event\": " +
                 (binding.state.empty() ? std::string("no state of the animator's controller has")
                                        : "the state \"" + binding.state + "\" has no") +
                 " mark \"" + binding.event + "\"");
    }
  }
}

void AnimatorEvents::OnEnable() {
  Animator* watched = animator.Get();
  if (!watched) return;
  // Remembered apart from the field, so that OnDisable() leaves the animator it joined even if the
  // field has changed since.
  _listening = watched;
  // The listener captures this, so it must not outlast the component.
  _key = watched->SubscribeEvents([this](const AnimationEvent& event) { Heard(event); });
}

void AnimatorEvents::OnDisable() {
  if (Animator* watched = _listening.Get()) watched->UnsubscribeEvents(_key);
  _listening = nullptr;
}

// Several bindings may match one mark, and each raises its handlers. The event carries its state
// only as a hash, so the binding's name is hashed to compare.
void AnimatorEvents::Heard(const AnimationEvent& event) {
  for (const AnimatorEventBinding& binding : bindings) {
    if (event.name != binding.event) continue;
    if (!binding.state.empty() && event.stateHash != StringToHash(binding.state)) continue;
    ContentEvents::Raise(binding.handlers);
  }
}

}  // namespace engine
