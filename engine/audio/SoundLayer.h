#pragma once

#include "engine/audio/Waveform.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

// One voice of a synthesised sound, in the manner of the retro effect generators: an
// oscillator whose pitch slides and wobbles, shaped by an envelope, mixed with noise and
// filtered. A sound sums its layers, each from its own start.
struct SoundLayer {
  Waveform wave = Waveform::Square;
  float frequency = 440.0f;   // Hz at the start
  float slide = 0.0f;         // octaves per second the pitch moves (negative falls)
  float slideAccel = 0.0f;    // octaves per second, per second, added to the slide
  float minFrequency = 20.0f; // Hz: a falling slide stops the layer here
  float vibratoDepth = 0.0f;  // semitones either way
  float vibratoRate = 6.0f;   // Hz
  float jumpTime = 0.0f;      // seconds: at this time the pitch jumps (0: never)
  float jumpSemitones = 0.0f; // by this much
  float repeat = 0.0f;        // seconds: the pitch starts again this often (0: never)
  float duty = 0.5f;          // share of a square's period spent high
  float dutySweep = 0.0f;     // change of the duty per second
  float attack = 0.0f;        // seconds from silence to full
  float sustain = 0.1f;       // seconds held at full
  float punch = 0.0f;         // extra level at the start of the sustain, fading over it
  float decay = 0.1f;         // seconds from full to silence
  float noise = 0.0f;         // share of white noise mixed into the oscillator
  float lowpass = 22050.0f;   // Hz: the filter's cutoff (22050: open)
  float lowpassSweep = 0.0f;  // octaves per second the cutoff moves
  float resonance = 0.0f;     // 0 to 0.95: the filter's ring at its cutoff
  float highpass = 0.0f;      // Hz: a gentle cut below this (0: none)
  float volume = 1.0f;        // the layer's level in the sound
  float delay = 0.0f;         // seconds after the sound's start that the layer begins

  // Seconds from the layer's start to the end of its decay.
  float Length() const { return attack + sustain + decay; }

  void Fields(FieldVisitor& v) {
    v("wave", wave, Required{});
    v("frequency", frequency, Range{20, 12000});
    v("slide", slide, Range{-32, 32});
    v("slideAccel", slideAccel, Range{-256, 256});
    v("minFrequency", minFrequency, Range{20, 12000});
    v("vibratoDepth", vibratoDepth, Range{0, 12});
    v("vibratoRate", vibratoRate, Range{0, 60});
    v("jumpTime", jumpTime, Range{0, 10});
    v("jumpSemitones", jumpSemitones, Range{-48, 48});
    v("repeat", repeat, Range{0, 10});
    v("duty", duty, Range{0.02f, 0.98f});
    v("dutySweep", dutySweep, Range{-4, 4});
    v("attack", attack, Range{0, 10});
    v("sustain", sustain, Required{}, Range{0, 30});
    v("punch", punch, Range{0, 2});
    v("decay", decay, Required{}, Range{0, 10});
    v("noise", noise, Range{0, 1});
    v("lowpass", lowpass, Range{20, 22050});
    v("lowpassSweep", lowpassSweep, Range{-16, 16});
    v("resonance", resonance, Range{0, 0.95f});
    v("highpass", highpass, Range{0, 10000});
    v("volume", volume, Range{0, 1});
    v("delay", delay, Range{0, 10});
  }
};

}  // namespace engine
