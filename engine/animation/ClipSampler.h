#pragma once

#include <cstdint>
#include <span>

#include "engine/animation/ClipData.h"
#include "engine/animation/LocalPose.h"

namespace engine {

// Samples a clip at a moment into a pose: a stateless job, called by the animator and by
// anything else that wants a clip's pose (a puppet's target, a tool).
class ClipSampler {
 public:
  // `binding[i]` is the pose bone of `clip.tracks[i]`, or -1 for a track the rig lacks.
  // Writes and flags the bound bones only, with rotations slerped and positions lerped
  // between the keys around `seconds`. With `loop`, `seconds` wraps at the clip's length
  // and the stretch after the last key blends back into the first; otherwise it is held
  // between 0 and the length and the end keys hold.
  static void Sample(const ClipData& clip, std::span<const int16_t> binding, float seconds,
                     bool loop, LocalPose& pose);
};

}  // namespace engine
