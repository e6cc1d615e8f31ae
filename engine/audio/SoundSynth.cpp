#include "engine/audio/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/audio/AudioFormat.h"

namespace engine {
namespace {

constexpr float kRate = static_cast<float>(audio::kSampleRate);
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// A square that starts at full level clicks; a millisecond's rise is not heard as one.
constexpr float kMinimumAttack = 0.001f;
// Pitch, duty and filter move smoothly enough when worked out this often (samples).
constexpr int kControlBlock = 16;

// xorshift64*: a few instructions a draw, the same everywhere.
class NoiseSource {
 public:
  explicit NoiseSource(uint64_t seed) : _state(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {
    if (_state == 0) _state = 1;
  }
  float Next() {  // in [-1, 1)
    _state ^= _state >> 12;
    _state ^= _state << 25;
    _state ^= _state >> 27;
    const uint64_t v = _state * 0x2545F4914F6CDD1Dull;
    return static_cast<float>(v >> 40) * (2.0f / 16777216.0f) - 1.0f;
  }

 private:
  uint64_t _state;
};

// The band-limited step correction of a jump at phase 0 (PolyBLEP): takes the worst
// aliasing out of squares and saws at the cost of two multiplies.
float Blep(float t, float dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0f;
  }
  if (t > 1.0f - dt) {
    t = (t - 1.0f) / dt;
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}

// Where a layer starts in the sound and how many samples it lasts.
struct Span {
  size_t start, length;
};
Span SpanOf(const SoundLayer& layer, const SoundSynth::Note& note) {
  const float sustain = note.hold >= 0.0f ? note.hold : layer.sustain;
  const float seconds = std::max(layer.attack, kMinimumAttack) + sustain + layer.decay;
  return {static_cast<size_t>(std::lround(layer.delay * kRate)), static_cast<size_t>(std::ceil(seconds * kRate))};
}

// sin(2π·phase) for a phase in [0, 1), within 2e-4 of the exact value (below what 16 bits
// keep of a quiet layer's detail) and several times cheaper than std::sin.
float Sine(float phase) {
  // Fold to [-0.5, 0.5) and use the odd polynomial of the half wave.
  float x = phase < 0.5f ? phase : phase - 1.0f;  // [-0.5, 0.5)
  const float sign = x < 0.0f ? -1.0f : 1.0f;
  x = std::fabs(x);                    // [0, 0.5]
  if (x > 0.25f) x = 0.5f - x;         // [0, 0.25], the same sine
  const float t = x * 4.0f;            // [0, 1] across a quarter wave
  const float t2 = t * t;
  // The quarter wave's odd series, fitted at its ends: sin(π/2·t).
  return sign * t * (1.5707963f + t2 * (-0.6459640f + t2 * (0.0796926f + t2 * -0.0046817f)));
}

}  // namespace

size_t SoundSynth::LengthOf(const SoundDef& sound, Note note) {
  size_t samples = 0;
  for (const SoundLayer& layer : sound.layers) {
    const Span span = SpanOf(layer, note);
    samples = std::max(samples, span.start + span.length);
  }
  return samples;
}

void SoundSynth::AddLayer(const SoundLayer& layer, uint64_t seed, Note note, float gain,
                          std::vector<float>& out) {
  NoiseSource noise(seed);
  const auto [start, length] = SpanOf(layer, note);
  const float attack = std::max(layer.attack, kMinimumAttack);
  const float sustain = note.hold >= 0.0f ? note.hold : layer.sustain;
  const float decay = layer.decay;
  if (out.size() < start + length) out.resize(start + length, 0.0f);

  const float baseFrequency = layer.frequency * note.pitch;
  const float floorFrequency = layer.minFrequency * note.pitch;
  const bool falls = layer.slide < 0.0f || layer.slideAccel < 0.0f;

  float octaves = 0.0f;  // of slide since the last repeat
  float slide = layer.slide;
  float sinceRepeat = 0.0f;
  float phase = 0.0f;
  float step = baseFrequency / kRate;
  float duty = layer.duty;
  float held = noise.Next();  // the noise wave's current value
  // The filter: a state-variable low-pass (trapezoidal, stable at any cutoff), then a
  // one-pole high-pass.
  float ic1 = 0.0f, ic2 = 0.0f;
  float g = 0.0f, k = 2.0f, a1 = 1.0f, a2 = 0.0f, a3 = 0.0f;
  const bool filtered = layer.lowpass < 22000.0f || layer.lowpassSweep != 0.0f;
  const float highpass = layer.highpass > 0.0f ? std::exp(-kTwoPi * layer.highpass / kRate) : 0.0f;
  float hpIn = 0.0f, hpOut = 0.0f;
  // A square of any duty but a half, and a noise held long, sit off the middle: a gentle
  // cut at about 20 Hz takes that offset out, which would otherwise use up headroom and
  // click where the sound starts and ends.
  constexpr float kDcPole = 0.997f;
  float dcIn = 0.0f, dcOut = 0.0f;
  float pitchFactor = 1.0f;
  const bool pitchMoves = layer.slide != 0.0f || layer.slideAccel != 0.0f || layer.vibratoDepth > 0.0f ||
                          layer.jumpTime > 0.0f;
  const bool cutoffMoves = layer.lowpassSweep != 0.0f;

  for (size_t i = 0; i < length; ++i) {
    const float t = static_cast<float>(i) / kRate;
    if (i % kControlBlock == 0) {
      const float blockSeconds = kControlBlock / kRate;
      if (layer.repeat > 0.0f && sinceRepeat >= layer.repeat) {
        sinceRepeat = 0.0f;
        octaves = 0.0f;
        slide = layer.slide;
      }
      float semitones = 0.0f;
      const float jumpAt = layer.repeat > 0.0f ? sinceRepeat : t;
      if (layer.jumpTime > 0.0f && jumpAt >= layer.jumpTime) semitones += layer.jumpSemitones;
      if (layer.vibratoDepth > 0.0f) semitones += layer.vibratoDepth * std::sin(kTwoPi * layer.vibratoRate * t);
      if (pitchMoves || i == 0) pitchFactor = std::exp2(octaves + semitones / 12.0f);
      const float frequency = baseFrequency * pitchFactor;
      if (falls && frequency < floorFrequency) break;
      step = std::min(frequency, kRate * 0.45f) / kRate;
      duty = std::clamp(layer.duty + layer.dutySweep * t, 0.02f, 0.98f);
      if (filtered && (cutoffMoves || i == 0)) {
        const float cutoff = std::clamp(layer.lowpass * std::exp2(layer.lowpassSweep * t), 20.0f, kRate * 0.45f);
        g = std::tan(std::numbers::pi_v<float> * cutoff / kRate);
        k = 2.0f - 2.0f * layer.resonance;
        a1 = 1.0f / (1.0f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
      }
      octaves += slide * blockSeconds;
      slide += layer.slideAccel * blockSeconds;
      sinceRepeat += blockSeconds;
    }

    float wave = 0.0f;
    switch (layer.wave) {
      case Waveform::Square:
        wave = (phase < duty ? 1.0f : -1.0f) + Blep(phase, step);
        {
          float shifted = phase - duty;
          if (shifted < 0.0f) shifted += 1.0f;
          wave -= Blep(shifted, step);
        }
        break;
      case Waveform::Saw: wave = 2.0f * phase - 1.0f - Blep(phase, step); break;
      case Waveform::Sine: wave = Sine(phase); break;
      case Waveform::Triangle: wave = 4.0f * std::fabs(phase - 0.5f) - 1.0f; break;
      case Waveform::Noise: wave = held; break;
    }
    const float before = phase;
    phase += step;
    if (phase >= 1.0f) phase -= 1.0f;
    // The noise wave takes a new value every half period.
    if (layer.wave == Waveform::Noise && (phase < before || (before < 0.5f && phase >= 0.5f))) held = noise.Next();
    if (layer.noise > 0.0f) wave += (noise.Next() - wave) * layer.noise;

    float level;
    if (t < attack) {
      level = t / attack;
    } else if (t < attack + sustain) {
      level = 1.0f + layer.punch * (1.0f - (t - attack) / std::max(sustain, 1e-6f));
    } else {
      const float left = 1.0f - (t - attack - sustain) / std::max(decay, 1e-6f);
      level = left > 0.0f ? left * left : 0.0f;  // a curved fall sounds like a struck thing
    }
    float sample = wave * level;

    if (filtered) {
      const float v3 = sample - ic2;
      const float v1 = a1 * ic1 + a2 * v3;
      const float v2 = ic2 + a2 * ic1 + a3 * v3;
      ic1 = 2.0f * v1 - ic1;
      ic2 = 2.0f * v2 - ic2;
      sample = v2;
    }
    if (highpass > 0.0f) {
      hpOut = highpass * (hpOut + sample - hpIn);
      hpIn = sample;
      sample = hpOut;
    }
    dcOut = sample - dcIn + kDcPole * dcOut;
    dcIn = sample;
    sample = dcOut;
    out[start + i] += sample * layer.volume * gain;
  }
}

std::vector<float> SoundSynth::Render(const SoundDef& sound, uint64_t seed, Note note) {
  std::vector<float> out(LengthOf(sound, note), 0.0f);
  for (size_t i = 0; i < sound.layers.size(); ++i) {
    AddLayer(sound.layers[i], seed + 0x632BE59BD9B4E019ull * (i + 1), note, sound.volume, out);
  }
  return out;
}

}  // namespace engine
