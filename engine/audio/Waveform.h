#pragma once

#include "engine/scene/FieldVisitor.h"

namespace engine {

// The oscillator of a sound's layer. Noise is held for half a period of the layer's
// frequency, so its pitch colours it (low: a rumble, high: a hiss).
enum class Waveform { Square, Saw, Sine, Triangle, Noise };

template <>
struct EnumNames<Waveform> {
  static constexpr EnumEntry entries[] = {
      {"Square", 0}, {"Saw", 1}, {"Sine", 2}, {"Triangle", 3}, {"Noise", 4}};
};

}  // namespace engine
