#pragma once

#include <string>
#include <vector>

#include "engine/animation/AnimatorCondition.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

// A way from one state of a layer to another. It fires when all its conditions hold and,
// with `hasExitTime`, once the state's normalized time has reached `exitTime`; the triggers
// it tests are then used up. "Any State" as `from` lets it leave any state but its own
// target. Transitions are tried in their order, those from "Any State" first.
struct AnimatorTransition {
  static constexpr const char* kAnyState = "Any State";

  std::string from;
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;   // normalized time of the state being left
  float duration = 0.25f;  // seconds of the cross-fade; 0 switches at once
  float offset = 0.0f;     // normalized time at which the target state starts

  void Fields(FieldVisitor& v) {
    v("from", from, Required{});
    v("to", to, Required{});
    v("conditions", conditions);
    v("hasExitTime", hasExitTime);
    v("exitTime", exitTime, Min{0});
    v("duration", duration, Min{0});
    v("offset", offset, Range{0, 1});
  }
};

}  // namespace engine
