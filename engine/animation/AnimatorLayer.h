#pragma once

#include <string>
#include <vector>

#include "engine/animation/AnimatorState.h"
#include "engine/animation/AnimatorTransition.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

// A layer of an animator controller: a state machine whose pose lies over the layers
// below it with the layer's weight, on the bones its clips move.
struct AnimatorLayer {
  std::string name;
  float weight = 1.0f;       // the starting weight, 0 to 1; code changes it
  std::string defaultState;  // the state the layer starts in; empty: the first
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;

  void Fields(FieldVisitor& v) {
    v("name", name);
    v("weight", weight, Range{0, 1});
    v("defaultState", defaultState);
    v("states", states);
    v("transitions", transitions);
  }
};

}  // namespace engine
