#pragma once

#include <string>

#include "engine/animation/AnimatorConditionMode.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

// One test of a transition; every condition of a transition must hold for it to fire.
struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0.0f;  // for Greater, Less, Equals and NotEqual

  void Fields(FieldVisitor& v) {
    v("parameter", parameter, Required{});
    v("mode", mode);
    v("threshold", threshold);
  }
};

}  // namespace engine
