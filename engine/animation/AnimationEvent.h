#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

class Animator;

// A marked point of a state that the state's time has just passed. The views are valid
// during the call only.
struct AnimationEvent {
  Animator* animator = nullptr;
  int layer = 0;
  int32_t stateHash = 0;
  int32_t nameHash = 0;
  std::string_view name;
  // Where the mark was passed in the state's normalized time: the mark plus the number of
  // whole loops before it (a mark at 0.25 passed in the third loop reads 2.25).
  float normalizedTime = 0.0f;
};

}  // namespace engine
