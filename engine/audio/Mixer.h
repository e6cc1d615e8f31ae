#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/audio/MixVoice.h"

namespace engine {

// The mix as a pure function: voices in, 16-bit interleaved stereo out, nothing else read
// or written. What the device plays, the --audio-out file holds and the tests measure is
// this same arithmetic.
//
// After the sum, a limiter keeps the peaks under kCeiling: it cuts the gain at once where
// the sum would go over and lets it back over about a quarter second, so that many sounds
// at once get quieter rather than clipping.
class Mixer {
 public:
  static constexpr float kCeiling = 0.89f;  // about -1 dB of full scale

  struct State {
    float limiterGain = 1.0f;
    std::vector<float> sum;  // work space, grown as needed
  };

  // Adds every voice into `out` (frames × 2 samples, overwritten), moving each voice's
  // position on and marking the ones that ended; `lastGain` takes `gain` for the next block.
  static void Mix(std::span<MixVoice> voices, std::span<int16_t> out, State& state);
};

}  // namespace engine
