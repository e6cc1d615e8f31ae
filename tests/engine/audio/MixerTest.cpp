/*
 * Feeds hand-built voices through Mixer::Mix and checks the interleaved 16-bit stereo that comes
 * out. The tests point voices at a sample buffer, mix a block whose length is set by the size of
 * the output vector, and mostly read the left channel back as a float. Mix also writes to the
 * voices: how far each was read, its done flag and its lastGain carry into the next block, so a
 * test that spans blocks passes the same voices and state again.
 */
#include "engine/audio/Mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using engine::MixVoice;
using engine::Mixer;

// The voice points into the caller's vector, so that vector must outlive the voice and must not be
// resized. Setting lastGain equal to gain keeps the level constant from the first frame, with no
// ramp.
MixVoice VoiceOf(const std::vector<float>& samples, float gain) {
  MixVoice v;
  v.samples = samples.data();
  v.length = static_cast<uint32_t>(samples.size());
  v.gain[0] = v.gain[1] = v.lastGain[0] = v.lastGain[1] = gain;
  return v;
}

std::vector<float> Ramp(size_t n) {
  std::vector<float> s(n);
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<float>(i) / static_cast<float>(n);
  return s;
}

float Left(const std::vector<int16_t>& out, size_t frame) { return out[2 * frame] / 32767.0f; }

// How a voice is read: where it starts in the block, how fast it moves, where it ends.
TEST(Mixer, ReadsAVoiceFromItsDelayAtItsRateUntilItEnds) {
  const std::vector<float> samples = Ramp(100);
  struct Case {
    const char* name;
    uint32_t delay;
    float rate;
    bool loop;
    size_t frame;     // a frame of the 64-frame block
    float expected;   // its left sample
    bool done;        // the voice ended within the block
  };
  // At rate r, frame f reads sample (f - delay) * r, and sample i of the ramp is i / 100. At rate
  // 2 the 64 frames need 128 samples, so the voice ends; at 1.5 they need 96 and it does not.
  // Frame 3 at 1.5 falls at 4.5, between 0.04 and 0.05. Looping, frame 55 reaches 110, which wraps
  // to sample 10.
  const Case cases[] = {
      {"as it is", 0, 1.0f, false, 10, 0.10f, false},
      {"after a delay", 5, 1.0f, false, 15, 0.10f, false},
      {"silent before the delay", 5, 1.0f, false, 4, 0.0f, false},
      {"an octave up reads every other sample", 0, 2.0f, false, 10, 0.20f, true},
      {"between samples at a fractional rate", 0, 1.5f, false, 3, 0.045f, false},
      {"looping comes round again", 0, 2.0f, true, 55, 0.10f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<MixVoice> voices{VoiceOf(samples, 0.5f)};
    voices[0].delay = c.delay;
    voices[0].rate = c.rate;
    voices[0].loop = c.loop;
    std::vector<int16_t> out(64 * 2);
    Mixer::State state;
    Mixer::Mix(voices, out, state);
    EXPECT_NEAR(Left(out, c.frame), c.expected * 0.5f, 2e-3f);
    EXPECT_EQ(voices[0].done, c.done);
  }
}

TEST(Mixer, CarriesAVoiceOnAcrossBlocksAndEndsItWhenItsSamplesRunOut) {
  const std::vector<float> samples = Ramp(100);
  std::vector<MixVoice> voices{VoiceOf(samples, 1.0f)};
  std::vector<int16_t> first(64 * 2), second(64 * 2);
  Mixer::State state;
  Mixer::Mix(voices, first, state);
  EXPECT_FALSE(voices[0].done);
  Mixer::Mix(voices, second, state);
  EXPECT_TRUE(voices[0].done);
  // The first block used samples 0 to 63, so the second opens on sample 64, and its frame 36 would
  // be sample 100, one past the end.
  EXPECT_NEAR(Left(second, 0), 0.64f, 2e-3f);  // the 65th sample
  EXPECT_EQ(second[2 * 36], 0);                // past the 100th
}

TEST(Mixer, MovesAGainChangeAcrossTheBlockWithoutAJump) {
  const std::vector<float> ones(1000, 0.5f);
  std::vector<MixVoice> voices{VoiceOf(ones, 0.0f)};
  voices[0].gain[0] = 1.0f;  // left from silent to full over the block
  std::vector<int16_t> out(100 * 2);
  Mixer::State state;
  Mixer::Mix(voices, out, state);
  float last = 0.0f;
  for (size_t f = 0; f < 100; ++f) {
    const float v = Left(out, f);
    // A constant 0.5 signal with gain going from 0 to 1 over 100 frames rises 0.005 a frame; the
    // extra 0.001 allows for rounding to 16 bits.
    EXPECT_LE(std::fabs(v - last), 0.5f / 100 + 1e-3f) << "frame " << f;
    last = v;
  }
  EXPECT_NEAR(last, 0.5f, 1e-3f);
  EXPECT_EQ(voices[0].lastGain[0], 1.0f);  // the next block starts there
}

TEST(Mixer, KeepsManyLoudVoicesUnderTheCeilingAndPassesAQuietOneAsItIs) {
  const std::vector<float> loud(2000, 0.9f);
  std::vector<MixVoice> voices;
  // Unlimited, these would add up to 16 * 0.9 * 0.7 = 10.08, about ten times full scale.
  for (int i = 0; i < 16; ++i) voices.push_back(VoiceOf(loud, 0.7f));
  std::vector<int16_t> out(1000 * 2);
  Mixer::State state;
  Mixer::Mix(voices, out, state);
  for (const int16_t s : out) ASSERT_LE(std::abs(s), static_cast<int>(Mixer::kCeiling * 32767.0f) + 1);
  EXPECT_GT(Left(out, 999), 0.8f);  // limited, not silenced

  const std::vector<float> quiet(2000, 0.25f);
  std::vector<MixVoice> one{VoiceOf(quiet, 1.0f)};
  // A new state keeps anything left from the loud mix from affecting the quiet voice.
  Mixer::State fresh;
  Mixer::Mix(one, out, fresh);
  EXPECT_NEAR(Left(out, 500), 0.25f, 1e-4f);
}

}  // namespace
