#pragma once

#include <cstdint>

#include "engine/scene/FieldVisitor.h"

namespace engine {

// How a puppet's bodies take part in physics. Active: they are dynamic and the animation
// shows what physics does with them; kinematic: they follow the animation exactly and push
// what they meet; disabled: they are out of the world and the animation alone poses the
// character.
enum class PuppetMode : int32_t { Active = 0, Kinematic = 1, Disabled = 2 };

template <>
struct EnumNames<PuppetMode> {
  static constexpr EnumEntry entries[] = {{"Active", 0}, {"Kinematic", 1}, {"Disabled", 2}};
};

}  // namespace engine
