#pragma once

#include <cstdint>

namespace engine {

// One playing sound as the mixer sees it: mono samples read at a rate, into two gains that
// move in a straight line across a block from where the last block left them (so a change
// of pan, volume or ducking never clicks).
struct MixVoice {
  const float* samples = nullptr;  // not owned; lives as long as the sound bank
  uint32_t length = 0;             // samples
  double position = 0.0;           // in samples, fractional when the rate is not 1
  float rate = 1.0f;               // samples read per frame written (2: an octave up)
  float gain[2] = {0.0f, 0.0f};    // left and right at the end of this block
  float lastGain[2] = {0.0f, 0.0f};  // and at its start
  uint32_t delay = 0;              // frames of this block before it starts
  bool loop = false;               // from the start again at the end, until stopped
  bool done = false;               // set by the mixer when the samples ran out
};

}  // namespace engine
