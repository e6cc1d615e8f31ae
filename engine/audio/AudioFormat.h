#pragma once

#include <cstdint>

namespace engine::audio {

// What every sound is made at and every output plays: 16-bit stereo at 44.1 kHz. The device
// is opened with exactly this format, so the browser (whose own rate is often 48 kHz) converts
// rather than playing the buffers fast.
inline constexpr int32_t kSampleRate = 44100;  // frames per second
inline constexpr int32_t kChannels = 2;        // interleaved left, right

}  // namespace engine::audio
