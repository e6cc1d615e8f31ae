#pragma once

#include <cstdint>
#include <string_view>

#include "engine/animation/StringToHash.h"

namespace engine {

// What an animator tells about the state a layer is in (or fading into).
struct AnimatorStateInfo {
  int32_t nameHash = 0;
  // 0 at the state's start, 1 after one play; keeps growing past 1, by one per loop for a
  // looping state (its fraction is the place in the loop).
  float normalizedTime = 0.0f;
  float length = 0.0f;  // seconds of one play at speed 1 (0 for a single pose)
  float speed = 1.0f;
  bool loop = false;
  bool valid = false;  // false when the layer has no state (or does not exist)

  bool IsName(std::string_view name) const { return valid && StringToHash(name) == nameHash; }
};

}  // namespace engine
