/*
 * Sums the voices into a float stereo buffer, then limits that sum and rounds it to 16 bits.
 * AddVoice reads one voice and moves it on; Mix calls it for each voice and then copies `gain` to
 * `lastGain`, where the next block's ramp starts. The limiter's gain carries over in State, so one
 * stream needs the same State from block to block.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioFormat.h"

namespace engine {
namespace {

// Per frame: ln(1 / 0.001) / (0.25 s × 44100) ≈ a gain that climbs back within a quarter second.
constexpr float kRelease = 0.99937f;

void AddVoice(MixVoice& voice, float* sum, uint32_t frames) {
  if (voice.done || !voice.samples || voice.length == 0) {
    voice.done = true;
    return;
  }
  // A delay longer than the block is used up over several: 700 frames against blocks of 512 leave
  // 188, so the voice starts at frame 188 of the second block.
  const uint32_t first = std::min(voice.delay, frames);
  voice.delay -= first;
  const uint32_t count = frames - first;
  if (count == 0) return;
  float left = voice.lastGain[0];
  float right = voice.lastGain[1];
  const float stepLeft = (voice.gain[0] - left) / static_cast<float>(count);
  const float stepRight = (voice.gain[1] - right) / static_cast<float>(count);
  const float* samples = voice.samples;
  const double length = voice.length;
  double position = voice.position;
  float* at = sum + 2 * static_cast<size_t>(first);
  if (voice.rate == 1.0f && position == std::floor(position)) {
    // The common case: read the samples as they are.
    auto index = static_cast<uint32_t>(position);
    for (uint32_t i = 0; i < count; ++i) {
      // The end is tested before a read, so a sound whose last sample fills the block's last frame
      // is marked done in the next block.
      if (index >= voice.length) {
        if (!voice.loop) {
          voice.done = true;
          break;
        }
        index = 0;
      }
      const float s = samples[index++];
      left += stepLeft;
      right += stepRight;
      at[0] += s * left;
      at[1] += s * right;
      at += 2;
    }
    position = index;
  } else {
    const double rate = voice.rate;
    const uint32_t lastIndex = voice.length - 1;
    for (uint32_t i = 0; i < count; ++i) {
      if (position >= length) {
        if (!voice.loop) {
          voice.done = true;
          break;
        }
        // Keeps the overshoot, so that the loop stays in time: with 100 samples, position 100.5
        // goes on at 0.5, not 0.
        position = std::fmod(position, length);
      }
      const auto index = static_cast<uint32_t>(position);
      const auto frac = static_cast<float>(position - index);
      // Past the last sample a looping sound reads its first; another one holds its last.
      const float next = samples[index < lastIndex ? index + 1 : (voice.loop ? 0 : lastIndex)];
      const float s = samples[index] + (next - samples[index]) * frac;
      left += stepLeft;
      right += stepRight;
      at[0] += s * left;
      at[1] += s * right;
      at += 2;
      position += rate;
    }
  }
  voice.position = position;
}

}  // namespace

void Mixer::Mix(std::span<MixVoice> voices, std::span<int16_t> out, State& state) {
  const auto frames = static_cast<uint32_t>(out.size() / audio::kChannels);
  state.sum.assign(static_cast<size_t>(frames) * audio::kChannels, 0.0f);
  for (MixVoice& voice : voices) {
    AddVoice(voice, state.sum.data(), frames);
    voice.lastGain[0] = voice.gain[0];
    voice.lastGain[1] = voice.gain[1];
  }
  float gain = state.limiterGain;
  const float* in = state.sum.data();
  for (uint32_t i = 0; i < frames; ++i, in += 2) {
    const float peak = std::max(std::fabs(in[0]), std::fabs(in[1]));
    // The cut applies to the very frame that needs it: a peak of 1.78 sets the gain to 0.5. Both
    // channels share one gain, which keeps the stereo balance.
    if (peak * gain > kCeiling) gain = kCeiling / peak;
    const float left = std::clamp(in[0] * gain, -1.0f, 1.0f);
    const float right = std::clamp(in[1] * gain, -1.0f, 1.0f);
    out[2 * i] = static_cast<int16_t>(std::lround(left * 32767.0f));
    out[2 * i + 1] = static_cast<int16_t>(std::lround(right * 32767.0f));
    gain = std::min(1.0f, 1.0f - (1.0f - gain) * kRelease);
  }
  state.limiterGain = gain;
}

}  // namespace engine
