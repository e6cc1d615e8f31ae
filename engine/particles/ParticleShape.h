#pragma once

#include <cstdint>

#include "engine/scene/FieldVisitor.h"

namespace engine {

// How a system's particles look: round and soft-edged (splashes, smoke, mist), or solid
// squares (sparks, confetti).
enum class ParticleShape : int32_t { SoftDisc = 0, Square = 1 };

template <>
struct EnumNames<ParticleShape> {
  static constexpr EnumEntry entries[] = {{"SoftDisc", 0}, {"Square", 1}};
};

}  // namespace engine
