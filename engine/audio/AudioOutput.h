#pragma once

#include <cstdint>
#include <span>

namespace engine {

// Where the mix goes: the sound device (paced by the wall clock) or a capture (paced by
// game time). The scene's AudioSystem asks each frame how many frames are due and writes
// exactly that many.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Frames due now; `gameTime` is the audio system's game time (seconds).
  virtual uint32_t FramesDue(double gameTime) = 0;
  // Interleaved 16-bit stereo, frames × 2 samples.
  virtual void Write(std::span<const int16_t> samples) = 0;
};

}  // namespace engine
