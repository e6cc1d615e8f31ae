#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorConditionMode.h"
#include "engine/animation/AnimatorParameterType.h"
#include "engine/animation/FieldIssues.h"
#include "engine/scene/Object.h"

namespace engine {

class AnimatorController;

// An animator controller in the form animators run: names hashed, states, parameters and
// clips referred to by index. Built once per controller. What the fields' own rules cannot
// say (names that refer to nothing, repeated names, conditions that cannot hold, blends
// out of order) is reported to `issues` when given; every fault is mended here, so that
// nothing the animator meets per frame can fail: a transition to or from an unknown state,
// or testing an unknown parameter, is left out; an unknown default state falls back to the
// layer's first state; a blend without a float parameter blends at 0; numbers outside
// their ranges are brought inside.
struct ControllerData {
  struct Parameter {
    std::string name;
    int32_t hash = 0;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float value = 0.0f;
  };
  struct Condition {
    int parameter = 0;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;
  };
  struct Transition {
    int from = -1;  // a state index, or -1 for any state
    int to = 0;
    uint32_t firstCondition = 0, conditionCount = 0;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    float duration = 0.0f;
    float offset = 0.0f;
  };
  struct Motion {
    int clip = 0;  // index into clips
    float threshold = 0.0f;
  };
  struct Event {
    std::string name;
    int32_t hash = 0;
    float time = 0.0f;
  };
  struct State {
    std::string name;
    int32_t hash = 0;
    int layer = 0;
    uint32_t firstMotion = 0, motionCount = 0;  // one motion, or a blend sorted by threshold
    bool blend = false;
    int blendParameter = -1;
    float speed = 1.0f;
    bool loop = false;
    uint32_t firstEvent = 0, eventCount = 0;  // sorted by time
  };
  struct Layer {
    std::string name;
    float weight = 1.0f;
    int defaultState = -1;  // -1 for a layer without states
    uint32_t firstState = 0, stateCount = 0;
    // This layer's transitions, those from any state first, each group in authored order.
    uint32_t firstTransition = 0, transitionCount = 0;
  };

  std::vector<Parameter> parameters;
  std::vector<Layer> layers;
  std::vector<State> states;
  std::vector<Transition> transitions;
  std::vector<Condition> conditions;
  std::vector<Motion> motions;
  std::vector<Event> events;
  std::vector<Ref<AnimationClip>> clips;  // each clip once

  int FindParameter(int32_t hash) const;
  // A state of `layer` by name hash, or -1.
  int FindState(int layer, int32_t hash) const;

  static ControllerData Build(const AnimatorController& controller,
                              const FieldIssues* issues = nullptr);
};

}  // namespace engine
