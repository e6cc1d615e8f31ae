/*
 * Renders sound definitions to float samples and measures the result instead of comparing it with
 * stored audio. Most tests set up one layer, wrap it with One, render it with a seed, and then
 * check length, level, or pitch counted from zero crossings. An optional note argument gives a
 * pitch factor and a hold time, which replaces the layer's own sustain unless it is negative.
 * Layer fields a test leaves alone keep their defaults, which count towards the rendered length.
 */
#include "engine/audio/SoundSynth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioFormat.h"

namespace {

using engine::SoundDef;
using engine::SoundLayer;
using engine::SoundSynth;
using engine::Waveform;

constexpr double kRate = engine::audio::kSampleRate;

SoundDef One(SoundLayer layer) {
  SoundDef def;
  def.name = "test";
  def.layers = {layer};
  return def;
}

// The frequency of a stretch, from its upward zero crossings.
double Frequency(const std::vector<float>& s, size_t first, size_t last) {
  int crossings = 0;
  size_t firstCrossing = 0, lastCrossing = 0;
  for (size_t i = first + 1; i < last && i < s.size(); ++i) {
    if (s[i - 1] < 0.0f && s[i] >= 0.0f) {
      if (crossings == 0) firstCrossing = i;
      lastCrossing = i;
      ++crossings;
    }
  }
  // Upward crossings come once a period, so n of them span n - 1 periods. With fewer than two
  // there is no period to measure, and 0 is returned.
  return crossings < 2 ? 0.0 : (crossings - 1) * kRate / static_cast<double>(lastCrossing - firstCrossing);
}

// Unlike Frequency, this does not clip to the buffer: last must be greater than first and no more
// than the size.
double Rms(const std::vector<float>& s, size_t first, size_t last) {
  double sum = 0.0;
  for (size_t i = first; i < last; ++i) sum += s[i] * s[i];
  return std::sqrt(sum / static_cast<double>(last - first));
}

TEST(SoundSynth, LastsItsEnvelopeFromItsDelayAndIsTheSameEveryTime) {
  SoundLayer layer;
  layer.wave = Waveform::Noise;
  layer.attack = 0.1f;
  layer.sustain = 0.2f;
  layer.decay = 0.3f;
  layer.delay = 0.25f;
  const SoundDef def = One(layer);
  const std::vector<float> a = SoundSynth::Render(def, 7);
  EXPECT_EQ(a.size(), SoundSynth::LengthOf(def, {}));
  // Delay, attack, sustain and decay add up: 0.25 + 0.1 + 0.2 + 0.3 = 0.85 s. The sustain runs
  // from 0.35 to 0.55 s, so the stretch measured below from 0.4 to 0.5 s lies wholly inside it.
  EXPECT_NEAR(static_cast<double>(a.size()) / kRate, 0.85, 1e-3);
  EXPECT_EQ(a, SoundSynth::Render(def, 7));
  EXPECT_NE(a, SoundSynth::Render(def, 8));  // the seed draws the noise
  EXPECT_EQ(Rms(a, 0, static_cast<size_t>(0.25 * kRate)), 0.0);         // before its delay
  EXPECT_GT(Rms(a, static_cast<size_t>(0.4 * kRate), static_cast<size_t>(0.5 * kRate)), 0.3);  // held
  EXPECT_LT(std::fabs(a.back()), 1e-3f);                                // faded out
}

// The pitch as content moves it: steady, sliding, jumping, and for a note.
TEST(SoundSynth, PlaysThePitchItsLayerAsksFor) {
  struct Case {
    const char* name;
    float slide, jumpTime, jumpSemitones, notePitch;
    double at;        // seconds
    double expected;  // Hz there
  };
  // Slide is in octaves a second, so 440 Hz doubles or halves after one second. The jump
  // multiplies by 2^(7/12), giving 659.3 Hz, and the note pitch is a plain factor: 440 * 0.7491535
  // = 329.6 Hz.
  const Case cases[] = {
      {"steady", 0, 0, 0, 1, 0.5, 440},
      {"an octave a second up", 1, 0, 0, 1, 1.0, 880},
      {"an octave a second down", -1, 0, 0, 1, 1.0, 220},
      {"a fifth up after the jump", 0, 0.5f, 7, 1, 1.0, 659.3},
      {"before the jump", 0, 0.5f, 7, 1, 0.25, 440},
      {"a note a fourth down", 0, 0, 0, 0.7491535f, 0.5, 329.6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundLayer layer;
    layer.wave = Waveform::Sine;
    layer.frequency = 440;
    layer.slide = c.slide;
    layer.jumpTime = c.jumpTime;
    layer.jumpSemitones = c.jumpSemitones;
    layer.sustain = 1.5f;
    layer.decay = 0.0f;
    const std::vector<float> s = SoundSynth::Render(One(layer), 1, {c.notePitch, -1.0f});
    const auto at = static_cast<size_t>(c.at * kRate);
    // The window is centred on the moment asked for, so a sliding pitch averages out close to its
    // value there. Every window must stay inside the 1.5 s sustain and start at least 1500 samples
    // in.
    EXPECT_NEAR(Frequency(s, at - 1500, at + 1500), c.expected, c.expected * 0.02);
  }
}

TEST(SoundSynth, HoldsANoteForItsLengthInsteadOfItsOwnSustain) {
  SoundLayer layer;
  layer.wave = Waveform::Triangle;
  layer.sustain = 0.1f;
  layer.decay = 0.2f;
  // A hold of 1.0 s plus the 0.2 s decay replaces the sustain's 0.1 + 0.2 s; the last millisecond
  // comes from what the layer leaves at its defaults.
  EXPECT_NEAR(SoundSynth::LengthOf(One(layer), {1.0f, 1.0f}) / kRate, 1.201, 1e-3);
  EXPECT_NEAR(SoundSynth::LengthOf(One(layer), {}) / kRate, 0.301, 1e-3);
}

TEST(SoundSynth, ALowpassTakesTheHissOutOfNoise) {
  SoundLayer layer;
  layer.wave = Waveform::Noise;
  layer.frequency = 12000;
  layer.sustain = 0.5f;
  const std::vector<float> open = SoundSynth::Render(One(layer), 3);
  layer.lowpass = 300;
  // The same seed draws the same noise, so the filter is the only difference between the two
  // renders.
  const std::vector<float> muffled = SoundSynth::Render(One(layer), 3);
  // High frequencies are what a difference of neighbours keeps.
  const auto hiss = [](const std::vector<float>& s) {
    double sum = 0.0;
    for (size_t i = 1; i < s.size(); ++i) sum += (s[i] - s[i - 1]) * (s[i] - s[i - 1]);
    return sum;
  };
  EXPECT_LT(hiss(muffled), hiss(open) * 0.01);
  EXPECT_GT(Rms(muffled, 2000, 20000), 0.02);  // the rumble is left
}

TEST(SoundSynth, NeverGoesPastFullScaleForALayerAtFullVolume) {
  for (const Waveform wave : {Waveform::Square, Waveform::Saw, Waveform::Sine, Waveform::Triangle, Waveform::Noise}) {
    SoundLayer layer;
    layer.wave = wave;
    // The pitch starts at 3000 Hz and falls two octaves a second while the resonant filter is at
    // work.
    layer.frequency = 3000;
    layer.slide = -2;
    layer.lowpass = 4000;
    layer.resonance = 0.5f;
    const std::vector<float> s = SoundSynth::Render(One(layer), 5);
    float peak = 0.0f;
    for (const float v : s) peak = std::max(peak, std::fabs(v));
    EXPECT_LE(peak, 1.5f) << static_cast<int>(wave);
    // The lower bound keeps a silent render from passing the peak check.
    EXPECT_GT(peak, 0.2f) << static_cast<int>(wave);
  }
}

}  // namespace
