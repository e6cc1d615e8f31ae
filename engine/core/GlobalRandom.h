#pragma once

#include <cstdint>

namespace engine {

// The engine's global random functions: an unseeded source for what need not reproduce
// (a pad row's side, a prop's spin). Level layouts never draw from here.
class GlobalRandom {
 public:
  // A float in [min, max], both ends included.
  static float Range(float min, float max);
  // An integer in [min, max); min when max <= min.
  static int32_t Range(int32_t min, int32_t max);
  // A float in [0, 1], both ends included.
  static float Value();
  // Restarts the source, for runs that must repeat (tests, the autoplay bot).
  static void InitState(uint64_t seed);
};

}  // namespace engine
