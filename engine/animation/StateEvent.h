#pragma once

#include <string>

#include "engine/scene/FieldVisitor.h"

namespace engine {

// A marked point of a state: the animator raises the event each time the state's
// normalized time passes the mark, once per pass (for a looping state, once per loop).
struct StateEvent {
  std::string name;
  float time = 0.0f;  // normalized, 0 to 1

  void Fields(FieldVisitor& v) {
    v("name", name, Required{});
    v("time", time, Range{0, 1});
  }
};

}  // namespace engine
