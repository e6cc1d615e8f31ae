#pragma once

#include <string>

#include "engine/animation/AnimatorParameterType.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

// A parameter of an animator controller: code sets it by name or by the name's hash.
struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float value = 0.0f;  // the starting value of a float or an integer (whole numbers)

  void Fields(FieldVisitor& v) {
    v("name", name, Required{});
    v("type", type);
    v("value", value);
  }
};

}  // namespace engine
