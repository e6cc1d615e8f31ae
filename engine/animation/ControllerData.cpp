/*
 * Compiles an authored animator controller into flat arrays in which names have become hashes and
 * indices. ControllerData::Build runs a Builder once: parameters go in first, since blends and
 * conditions look them up, then each layer adds its states, itself and its transitions, in that
 * order. A layer, state or transition refers to its parts by a first index and a count, so what
 * belongs to one owner must be appended without a break. Faults go to the issue callback when
 * there is one, and the build carries on with a mended or dropped entry either way.
 */
#include "engine/animation/ControllerData.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/StringToHash.h"

namespace engine {
namespace {

// A stream prints 0.5 as "0.5", where std::to_string would give "0.500000".
std::string Number(float value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

const char* TypeName(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Float: return "a float";
    case AnimatorParameterType::Int: return "an integer";
    case AnimatorParameterType::Trigger: return "a trigger";
  }
  // Reached only by a value outside the enum, such as one cast from a number.
  return "a parameter";
}

// Holds the controller by reference and the result under construction, so the controller must
// outlive the builder. Run moves the result out, which makes a builder good for one run.
class Builder {
 public:
  Builder(const AnimatorController& controller, const FieldIssues* issues)
      : _controller(controller), _issues(issues) {}

  ControllerData Run() {
    AddParameters();
    if (_controller.layers.empty()) Report("/layers", "a controller needs at least one layer");
    for (size_t l = 0; l < _controller.layers.size(); ++l) AddLayer(l);
    // A member is not moved implicitly on return; without std::move the arrays would be copied.
    return std::move(_data);
  }

 private:
  void Report(const std::string& field, const std::string& message) {
    if (_issues) (*_issues)(field, message);
  }

  void AddParameters() {
    for (size_t i = 0; i < _controller.parameters.size(); ++i) {
      const AnimatorParameter& source = _controller.parameters[i];
      const std::string field = "/parameters/" + std::to_string(i);
      if (source.name.empty()) continue;  // required; refused at load
      const int32_t hash = StringToHash(source.name);
      // Lookups go by hash alone, so two names with the same hash could not be told apart. The
      // first parameter keeps the hash; a later one is left out, with a message that tells a
      // repeated name from a clash of two names.
      const int existing = _data.FindParameter(hash);
      if (existing >= 0) {
        const std::string& other = _data.parameters[static_cast<size_t>(existing)].name;
        Report(field + "/name", other == source.name
                                    ? "a second parameter named " + Quoted(source.name)
                                    : Quoted(source.name) + " hashes like the parameter " +
                                          Quoted(other) + "; rename one of them");
        continue;
      }
      // An integer is kept as a whole number in the float, so 2.6 starts as 3. A trigger starts
      // unset whatever value was authored.
      float value = std::isfinite(source.value) ? source.value : 0.0f;
      if (source.type == AnimatorParameterType::Int) value = std::round(value);
      if (source.type == AnimatorParameterType::Trigger) value = 0.0f;
      _data.parameters.push_back({source.name, hash, source.type, value});
    }
  }

  // Adds a layer even when it has faults or no states, so that its index in the result equals its
  // index in the controller; the layer number passed to the lookups relies on that.
  void AddLayer(size_t l) {
    const AnimatorLayer& source = _controller.layers[l];
    const std::string field = "/layers/" + std::to_string(l);
    ControllerData::Layer layer;
    layer.name = source.name;
    layer.weight = std::isfinite(source.weight) ? std::clamp(source.weight, 0.0f, 1.0f) : 0.0f;
    layer.firstState = static_cast<uint32_t>(_data.states.size());
    const int layerIndex = static_cast<int>(l);
    for (size_t s = 0; s < source.states.size(); ++s) {
      AddState(layerIndex, source.states[s], field + "/states/" + std::to_string(s));
    }
    layer.stateCount = static_cast<uint32_t>(_data.states.size()) - layer.firstState;
    _data.layers.push_back(layer);  // before the lookups below, which go through it

    // The reference stays good through the rest of the method because nothing below adds a layer.
    ControllerData::Layer& added = _data.layers.back();
    // The first state is the fallback, kept when the named default is empty or not found. State
    // indices count over all layers: if the first layer has 3 states, the second layer's first
    // state is 3.
    if (added.stateCount > 0) added.defaultState = static_cast<int>(added.firstState);
    if (!source.defaultState.empty()) {
      const int found = _data.FindState(layerIndex, StringToHash(source.defaultState));
      if (found >= 0) {
        added.defaultState = found;
      } else {
        Report(field + "/defaultState", "the layer has no state " + Quoted(source.defaultState) +
                                            StateList(layerIndex));
      }
    }

    added.firstTransition = static_cast<uint32_t>(_data.transitions.size());
    // From any state first, so that they win over the current state's own.
    for (int pass = 0; pass < 2; ++pass) {
      for (size_t t = 0; t < source.transitions.size(); ++t) {
        const bool any = source.transitions[t].from == AnimatorTransition::kAnyState;
        if (any == (pass == 0)) {
          AddTransition(layerIndex, source.transitions[t], field + "/transitions/" + std::to_string(t));
        }
      }
    }
    // Counted from the array's growth, not from the authored list, because AddTransition drops
    // unusable entries.
    _data.layers.back().transitionCount =
        static_cast<uint32_t>(_data.transitions.size()) - _data.layers.back().firstTransition;
  }

  // Lists the state names for the end of a message. It reads the layer through the layer list, so
  // it may be called only once the layer has been added.
  std::string StateList(int layer) const {
    const ControllerData::Layer& l = _data.layers[static_cast<size_t>(layer)];
    if (l.stateCount == 0) return " (it has none)";
    std::string text = " (it has ";
    for (uint32_t i = 0; i < l.stateCount; ++i) {
      text += (i == 0 ? "" : ", ") + Quoted(_data.states[l.firstState + i].name);
    }
    return text + ")";
  }

  // Gives the clip's place in the shared list and adds it on first use, so states that play the
  // same clip get the same index.
  int ClipIndex(const Ref<AnimationClip>& clip) {
    for (size_t i = 0; i < _data.clips.size(); ++i) {
      if (_data.clips[i] == clip) return static_cast<int>(i);
    }
    _data.clips.push_back(clip);
    return static_cast<int>(_data.clips.size()) - 1;
  }

  // Appends one state with its motions and events. The state itself goes in last, so the check for
  // a repeated name cannot find the state being added. A state with a faulty name is still added;
  // lookups by hash return the first match in the layer.
  void AddState(int layer, const AnimatorState& source, const std::string& field) {
    ControllerData::State state;
    state.name = source.name;
    state.hash = StringToHash(source.name);
    state.layer = layer;
    state.loop = source.loop;
    state.speed = std::isfinite(source.speed) ? source.speed : 1.0f;
    if (source.name == AnimatorTransition::kAnyState) {
      Report(field + "/name", Quoted(source.name) + " is what transitions from every state say; "
                              "give the state another name");
    } else if (FindStateInBuild(layer, state.hash) >= 0) {
      Report(field + "/name", "a second state named " + Quoted(source.name) + " in this layer");
    }

    state.firstMotion = static_cast<uint32_t>(_data.motions.size());
    if (source.clip && !source.blend.empty()) {
      Report(field + "/blend", "the state has a clip and a blend; give it one or the other");
    }
    // The blend is tested first, so it wins when the state has a clip as well.
    if (!source.blend.empty()) {
      state.blend = true;
      const int parameter = _data.FindParameter(StringToHash(source.blendParameter));
      if (parameter >= 0 &&
          _data.parameters[static_cast<size_t>(parameter)].type == AnimatorParameterType::Float) {
        state.blendParameter = parameter;
      } else if (source.blendParameter.empty()) {
        Report(field + "/blendParameter", "a blend needs the float parameter it blends by");
      } else if (parameter < 0) {
        Report(field + "/blendParameter",
               "the controller has no parameter " + Quoted(source.blendParameter));
      } else {
        Report(field + "/blendParameter",
               Quoted(source.blendParameter) + " is " +
                   TypeName(_data.parameters[static_cast<size_t>(parameter)].type) +
                   "; a blend goes by a float");
      }
      for (size_t m = 0; m < source.blend.size(); ++m) {
        const BlendMotion& motion = source.blend[m];
        const std::string motionField = field + "/blend/" + std::to_string(m);
        // A threshold that is not a number must stay out: it would break the ordering that the
        // sort below needs.
        if (!motion.clip || !std::isfinite(motion.threshold)) continue;
        // Compares with the authored neighbour, and equal thresholds are reported too. For 0, 2, 1
        // the third is reported, and the sort then stores 0, 1, 2.
        if (m > 0 && std::isfinite(source.blend[m - 1].threshold) &&
            motion.threshold <= source.blend[m - 1].threshold) {
          Report(motionField + "/threshold",
                 "thresholds are out of order: " + Number(motion.threshold) + " comes after " +
                     Number(source.blend[m - 1].threshold) + "; list the clips from the lowest");
        }
        _data.motions.push_back({ClipIndex(motion.clip), motion.threshold});
      }
      // Sorts from this state's first motion to the end, which is its own slice; motions of
      // earlier states stay where their indices point.
      std::stable_sort(_data.motions.begin() + state.firstMotion, _data.motions.end(),
                       [](const ControllerData::Motion& a, const ControllerData::Motion& b) {
                         return a.threshold < b.threshold;
                       });
    } else if (source.clip) {
      _data.motions.push_back({ClipIndex(source.clip), 0.0f});
    }
    state.motionCount = static_cast<uint32_t>(_data.motions.size()) - state.firstMotion;

    state.firstEvent = static_cast<uint32_t>(_data.events.size());
    for (size_t e = 0; e < source.events.size(); ++e) {
      const StateEvent& event = source.events[e];
      if (!std::isfinite(event.time)) continue;
      // Times are held within one play, so an event at 1.4 lands at 1. The stable sort below keeps
      // events at the same time in authored order.
      _data.events.push_back({event.name, StringToHash(event.name), std::clamp(event.time, 0.0f, 1.0f)});
    }
    std::stable_sort(_data.events.begin() + state.firstEvent, _data.events.end(),
                     [](const ControllerData::Event& a, const ControllerData::Event& b) {
                       return a.time < b.time;
                     });
    state.eventCount = static_cast<uint32_t>(_data.events.size()) - state.firstEvent;
    _data.states.push_back(std::move(state));
  }

  // States of the layer being built, which is not in the layer list yet.
  int FindStateInBuild(int layer, int32_t hash) const {
    for (size_t i = 0; i < _data.states.size(); ++i) {
      if (_data.states[i].layer == layer && _data.states[i].hash == hash) return static_cast<int>(i);
    }
    return -1;
  }

  // Resolves the names of a transition to indices and stores it only if all of it is usable. The
  // checks go on after a fault, so one build reports the other faults of the transition too.
  void AddTransition(int layer, const AnimatorTransition& source, const std::string& field) {
    ControllerData::Transition transition;
    bool usable = true;
    if (source.from == AnimatorTransition::kAnyState) {
      // -1 stands for any state. A failed lookup leaves -1 as well, so the usable flag is what
      // keeps a misspelled state from being stored as a transition from everywhere.
      transition.from = -1;
    } else if (source.from.empty()) {
      usable = false;  // required; refused at load
    } else if ((transition.from = _data.FindState(layer, StringToHash(source.from))) < 0) {
      Report(field + "/from", "the layer has no state " + Quoted(source.from) + StateList(layer));
      usable = false;
    }
    if (source.to.empty()) {
      usable = false;
    } else if ((transition.to = _data.FindState(layer, StringToHash(source.to))) < 0) {
      Report(field + "/to", "the layer has no state " + Quoted(source.to) + StateList(layer));
      usable = false;
    }
    if (source.conditions.empty() && !source.hasExitTime) {
      Report(field, "the transition has no condition and no exit time, so it would fire at once; "
                    "give it a condition or set hasExitTime");
      usable = false;
    }
    transition.firstCondition = static_cast<uint32_t>(_data.conditions.size());
    for (size_t c = 0; c < source.conditions.size(); ++c) {
      // The &= still calls AddCondition when usable is already false, unlike &&, so later
      // conditions are checked and reported.
      usable &= AddCondition(source.conditions[c], field + "/conditions/" + std::to_string(c));
    }
    transition.conditionCount =
        static_cast<uint32_t>(_data.conditions.size()) - transition.firstCondition;
    transition.hasExitTime = source.hasExitTime;
    // The fields' own ranges refuse these at load; code-built controllers are mended.
    transition.exitTime =
        std::isfinite(source.exitTime) && source.exitTime >= 0.0f ? source.exitTime : 1.0f;
    transition.duration =
        std::isfinite(source.duration) && source.duration >= 0.0f ? source.duration : 0.0f;
    transition.offset = std::isfinite(source.offset) ? std::clamp(source.offset, 0.0f, 1.0f) : 0.0f;
    if (usable) {
      _data.transitions.push_back(transition);
    } else {
      // Takes back the conditions this transition added. If there were 5 before and it added 2,
      // the array returns to 5 and the next transition's slice starts there.
      _data.conditions.resize(transition.firstCondition);
    }
  }

  // Appends the condition only when it returns true; on false the caller drops the whole
  // transition, since firing with one test fewer would be a looser rule than the authored one.
  bool AddCondition(const AnimatorCondition& source, const std::string& field) {
    const int parameter = _data.FindParameter(StringToHash(source.parameter));
    if (parameter < 0) {
      if (!source.parameter.empty()) {
        Report(field + "/parameter", "the controller has no parameter " + Quoted(source.parameter));
      }
      return false;
    }
    const AnimatorParameterType type = _data.parameters[static_cast<size_t>(parameter)].type;
    const bool trigger = type == AnimatorParameterType::Trigger;
    // True for a mismatch either way: a trigger tested with a comparison, or a number tested with
    // If.
    if (trigger != (source.mode == AnimatorConditionMode::If)) {
      Report(field + "/mode", trigger ? Quoted(source.parameter) + " is a trigger; test it with \"If\""
                                      : Quoted(source.parameter) + " is " + TypeName(type) +
                                            "; \"If\" tests triggers, compare it with a threshold");
      return false;
    }
    if (!std::isfinite(source.threshold)) return false;
    _data.conditions.push_back({parameter, source.mode, source.threshold});
    return true;
  }

  const AnimatorController& _controller;
  const FieldIssues* _issues;
  ControllerData _data;
};

}  // namespace

// Returns the index of the first parameter with the hash, or -1. The build keeps hashes unique, so
// there is at most one match in its result.
int ControllerData::FindParameter(int32_t hash) const {
  for (size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i].hash == hash) return static_cast<int>(i);
  }
  return -1;
}

// Searches one layer's slice but returns an index into the array of all states, or -1 when the
// layer does not exist or has no such state.
int ControllerData::FindState(int layer, int32_t hash) const {
  if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
  const Layer& l = layers[static_cast<size_t>(layer)];
  for (uint32_t i = 0; i < l.stateCount; ++i) {
    if (states[l.firstState + i].hash == hash) return static_cast<int>(l.firstState + i);
  }
  return -1;
}

// With null issues the result is the same, only without messages.
ControllerData ControllerData::Build(const AnimatorController& controller,
                                     const FieldIssues* issues) {
  return Builder(controller, issues).Run();
}

}  // namespace engine
