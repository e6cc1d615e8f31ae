#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

// Measures of captured sound, for the audio tests: levels over a stretch of frames and the
// onsets where a sound begins.
namespace testing_support {

// The root-mean-square level of one channel (0 left, 1 right, 2 both) of interleaved stereo
// over frames [first, last), as a share of full scale.
inline double Rms(std::span<const int16_t> stereo, size_t first, size_t last, int channel = 2) {
  double sum = 0.0;
  size_t count = 0;
  last = std::min(last, stereo.size() / 2);
  for (size_t f = first; f < last; ++f) {
    for (int c = 0; c < 2; ++c) {
      if (channel != 2 && c != channel) continue;
      const double v = stereo[2 * f + c] / 32768.0;
      sum += v * v;
      ++count;
    }
  }
  return count ? std::sqrt(sum / static_cast<double>(count)) : 0.0;
}

inline int16_t Peak(std::span<const int16_t> stereo) {
  int peak = 0;
  for (const int16_t s : stereo) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return static_cast<int16_t>(peak);
}

// The first frame at or after `from` whose sample is louder than `threshold` (a share of
// full scale); SIZE_MAX when none.
inline size_t FirstSound(std::span<const int16_t> stereo, size_t from, double threshold) {
  for (size_t f = from; f < stereo.size() / 2; ++f) {
    if (std::abs(stereo[2 * f]) > threshold * 32768.0 || std::abs(stereo[2 * f + 1]) > threshold * 32768.0) return f;
  }
  return SIZE_MAX;
}

}  // namespace testing_support
